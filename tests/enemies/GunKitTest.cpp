/*
 * Tests the rifle, the rocket launcher, their flying shots, the target's health, the soldier
 * spawner and the walking camera on bare objects, with no level around them. The fixture puts a
 * shooter at the origin and a box with 80 health in front of it, and Rifle or Launcher adds the
 * weapon a test needs. Tests change a component's settings before the first frame, then drive it
 * through injected input and a fixed clock. Shots, reloads and delays are therefore checked by
 * counting time, so the order and length of the runs matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/EnemyHealth.h"
#include "enemies/GunMovement.h"
#include "enemies/GunShooter.h"
#include "enemies/KitProjectile.h"
#include "enemies/RPGShooter.h"
#include "enemies/SoldierSpawnerAndController.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Text.h"

namespace kestrel {
namespace {

using platform::GameObject;
using platform::InputInjector;

// A range on a 0.05 s clock: the shooter at the origin looking along +Z, a target box 50 ahead.
class GunKit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::HeadlessRuntime loader;
    // The templates have nothing but a name, so their instances are plain objects and whatever
    // they do comes from the component that created them. Loading adds to the shared library,
    // which is still filled when this short-lived runtime is gone.
    const auto errors = platform::TemplateLibrary::Instance().LoadDocument(
        platform::Json::parse(R"({"templates": [{"name": "KitTrail"}, {"name": "KitRocket"},
                                                 {"name": "KitSoldier"}, {"name": "KitBlast"}]})"),
        "kit.json");
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  }

  GunKit() {
    player = platform::CreateObject("Player");
    muzzle = platform::CreateObject("Muzzle", &player->transform());
    target = platform::CreateObject("Target");
    target->transform().SetPosition({0, 0, 50});
    target->AddComponent<platform::BoxCollider>()->SetSize({4, 4, 1});
    health = target->AddComponent<EnemyHealth>();
    // Set before the first frame so that the target starts out with it. With 80, four rifle hits
    // of 20 kill and one rocket of 50 leaves 30.
    health->maxHealth = 80.0f;
  }
  // The body runs before the members are destroyed, so the button is released while the runtime
  // still exists.
  ~GunKit() override { InputInjector::ReleaseMouseButton(0); }

  GunShooter* Rifle() {
    auto* rifle = player->AddComponent<GunShooter>();
    // The player object doubles as the camera, so the aim is its own forward direction, +Z from
    // the origin, straight at the target.
    rifle->playerCamera = player;
    rifle->muzzlePoint = muzzle;
    rifle->bulletTrailTemplate = {"KitTrail"};
    rifle->ammoText = platform::CreateObject("Ammo")->AddComponent<platform::Text>();
    return rifle;
  }
  RPGShooter* Launcher() {
    auto* launcher = player->AddComponent<RPGShooter>();
    launcher->playerCamera = player;
    launcher->muzzlePoint = muzzle;
    launcher->rocketTemplate = {"KitRocket"};
    return launcher;
  }
  // Holds the fire control from this frame through the frame `seconds` later.
  void Hold(float seconds) {
    InputInjector::PressMouseButton(0);
    // Rounding keeps a quotient just under a whole number from losing a frame to truncation. The
    // added frame counts both ends of the span: 0.6 s gives 12 + 1 = 13 frames.
    runtime.RunFrames(static_cast<int>(std::lround(seconds / 0.05f)) + 1);
    InputInjector::ReleaseMouseButton(0);
    // One frame with the button up, so that a following Hold is seen as a new press.
    runtime.RunFrames(1);
  }

  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.05f};
  GameObject* player = nullptr;
  GameObject* muzzle = nullptr;
  GameObject* target = nullptr;
  EnemyHealth* health = nullptr;
};

// Holding for 1 s runs 21 frames, in which six shots leave: 30 - 24. Only four hits are needed for
// the kill, and the surplus ones must not take the health below 0.
TEST_F(GunKit, HoldingFireShootsAtTheRateAndTrailsHitTheTarget) {
  GunShooter* rifle = Rifle();
  runtime.RunFrames(1);
  EXPECT_EQ(rifle->ammoText.Get()->text(), "Ammo: 30/30");
  Hold(1.0f);
  EXPECT_EQ(rifle->currentBullets, 24);
  EXPECT_EQ(rifle->ammoText.Get()->text(), "Ammo: 24/30");
  runtime.RunSeconds(0.5f);  // the last trail crosses the 50 units
  EXPECT_TRUE(health->isDead) << "four 20-point hits take 80";
  EXPECT_EQ(health->currentHealth, 0.0f);
}

TEST_F(GunKit, AnEmptyMagazineStartsOneReloadAndADisabledGunForgetsIt) {
  GunShooter* rifle = Rifle();
  rifle->magazineSize = 2;
  runtime.RunFrames(1);
  Hold(0.6f);  // two shots, then the empty magazine starts the reload
  EXPECT_TRUE(rifle->isReloading);
  Hold(0.5f);  // a second press during the reload
  // The second press falls into the running reload and must not start another. The 1.6 s that
  // follow, on top of that press, are enough for the first reload to end.
  EXPECT_EQ(rifle->reloadsStarted(), 1);
  runtime.RunSeconds(1.6f);
  EXPECT_FALSE(rifle->isReloading);
  EXPECT_EQ(rifle->currentBullets, 2);

  // Put away mid-reload (its routine stops with the object): back out, the gun can start a new
  // reload instead of staying stuck in the old one.
  Hold(0.6f);
  ASSERT_TRUE(rifle->isReloading);
  player->SetActive(false);
  runtime.RunSeconds(3.0f);
  // Still empty after 3 s switched off, longer than a reload takes, so the interrupted routine did
  // not carry on in the background.
  EXPECT_EQ(rifle->currentBullets, 0);
  player->SetActive(true);
  EXPECT_FALSE(rifle->isReloading);
  Hold(0.1f);
  EXPECT_TRUE(rifle->isReloading);
  // The first reload ran to its end, the second was cut short by the switch-off, and the last
  // press began the third.
  EXPECT_EQ(rifle->reloadsStarted(), 3);
}

TEST_F(GunKit, TheLauncherLoadsFiresAndReloadsItsRockets) {
  RPGShooter* launcher = Launcher();
  launcher->rocketMagazineSize = 2;
  runtime.RunFrames(1);
  GameObject* first = launcher->loadedRocket.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->transform().parent(), &muzzle->transform());
  Hold(0.1f);
  EXPECT_EQ(launcher->currentRockets, 1);
  EXPECT_EQ(launcher->loadedRocket.Get(), nullptr);
  EXPECT_EQ(first->transform().parent(), nullptr);
  // The rocket is removed on impact and the raw pointer would dangle, so its fate is followed
  // through a handle. Before that it must have left the muzzle, or it would go on moving with the
  // shooter.
  const platform::Handle<GameObject> fired(first);
  runtime.RunSeconds(0.6f);  // 50 units at 100 a second: the rocket hits and is removed
  EXPECT_EQ(health->currentHealth, 30.0f);
  EXPECT_EQ(fired.Get(), nullptr);
  runtime.RunSeconds(0.5f);
  ASSERT_NE(launcher->loadedRocket.Get(), nullptr) << "the next rocket 1 s after the shot";

  // Switched off while the next one is being loaded: back on, a rocket is on the muzzle.
  Hold(0.1f);
  Hold(0.6f);  // empty: the reload begins
  EXPECT_TRUE(launcher->isReloading);
  player->SetActive(false);
  player->SetActive(true);
  EXPECT_FALSE(launcher->isReloading);
  Hold(0.1f);
  runtime.RunSeconds(3.1f);
  EXPECT_EQ(launcher->currentRockets, 2);
  EXPECT_NE(launcher->loadedRocket.Get(), nullptr);
}

// The short hold leaves a trail in mid-flight, which the first Find confirms. Destroying the
// shooter must take the trail along, otherwise it would hang in the scene with nothing left to
// move or remove it.
TEST_F(GunKit, ShotsInFlightDieWithTheirShooter) {
  target->SetActive(false);  // nothing to hit: the trail flies the full 100 units
  ASSERT_NE(Rifle(), nullptr);
  runtime.RunFrames(1);
  Hold(0.05f);
  GameObject* trail = platform::Find("KitTrail");
  ASSERT_NE(trail, nullptr);
  platform::Destroy(player);
  runtime.RunFrames(2);
  EXPECT_EQ(platform::Find("KitTrail"), nullptr);
}

TEST_F(GunKit, AFlightOfNoLengthArrivesAtOnce) {
  GameObject* shot = platform::CreateObject("Shot");
  bool hit = false;
  auto* host = platform::CreateObject("Host")->AddComponent<EnemyHealth>();
  // Start and end are the same point, so there is no direction or travel time to work out. No
  // frame is run before the checks: the shot must be in place when StartRoutine returns, and
  // without a hit being reported. The health component is there only as something to run the
  // routine on.
  host->StartRoutine(FlyKitShot(shot, {1, 2, 3}, {1, 2, 3}, 200.0f, platform::kAllLayers,
                                [&](const platform::RaycastHit&) { hit = true; }));
  const glm::vec3 at = shot->transform().position();
  EXPECT_EQ(at, glm::vec3(1, 2, 3));
  EXPECT_FALSE(hit);
}

// Negative damage heals, but only up to the maximum: 80 + 50 stays at 80. Damage of 150 stops at
// 0, and from then on healing is ignored, so a dead target cannot come back during the 2 s before
// it is removed.
TEST_F(GunKit, TargetHealthStaysInRangeAndTheTargetGoesAfterItsDelay) {
  runtime.RunFrames(1);
  health->TakeDamage(-50.0f);
  EXPECT_EQ(health->currentHealth, 80.0f);
  health->TakeDamage(150.0f);
  EXPECT_EQ(health->currentHealth, 0.0f);
  EXPECT_TRUE(health->isDead);
  health->TakeDamage(-10.0f);  // ignored once dead
  EXPECT_EQ(health->currentHealth, 0.0f);
  const platform::Handle<GameObject> dead(target);
  runtime.RunSeconds(1.9f);
  EXPECT_NE(dead.Get(), nullptr);
  runtime.RunSeconds(0.2f);
  EXPECT_EQ(dead.Get(), nullptr) << "removed 2 s after its death";
}

TEST_F(GunKit, TheSpawnerRunsASoldierForwardAndBlowsItUp) {
  GameObject* spot = platform::CreateObject("Spawner");
  spot->transform().SetEulerAngles({0, 90, 0});  // forward is +X
  auto* spawner = spot->AddComponent<SoldierSpawnerAndController>();
  spawner->soldierTemplate = {"KitSoldier"};
  spawner->Explosion = {"KitBlast"};
  // Both ends of each range are equal, which takes the randomness out of the delay and the run
  // time, so the test can rely on exact moments.
  spawner->spawnDelay = {1.0f, 1.0f};
  spawner->runDuration = {2.0f, 2.0f};
  runtime.RunSeconds(1.1f);
  GameObject* soldier = spawner->currentSoldier.Get();
  ASSERT_NE(soldier, nullptr);
  EXPECT_TRUE(spawner->isRunning);
  EXPECT_EQ(soldier->transform().parent(), &spot->transform());
  runtime.RunSeconds(2.0f);
  EXPECT_FALSE(spawner->isRunning);
  // The clock moves in steps of 0.05 s, or 0.15 units at this speed, so the tolerance allows for a
  // run that is up to two frames longer or shorter.
  EXPECT_NEAR(soldier->transform().position().x, 6.0f, 0.4f);  // 2 s at 3 a second
  GameObject* blast = spawner->CurrentExplo.Get();
  ASSERT_NE(blast, nullptr);
  EXPECT_NEAR(blast->transform().position().y, 1.0f, 1e-4f);
  const platform::Handle<GameObject> soldierHandle(soldier), blastHandle(blast);
  runtime.RunSeconds(5.1f);
  EXPECT_EQ(soldierHandle.Get(), nullptr);
  EXPECT_EQ(blastHandle.Get(), nullptr);
  EXPECT_NE(spawner->currentSoldier.Get(), nullptr) << "the next soldier has come";
}

// The angles are taken over as soon as the component is added, before any frame, and pitch keeps
// its sign: looking up is -30, not 330. The pointer is locked only while the middle button is
// held.
TEST_F(GunKit, TheWalkingCameraMovesRisesAndLooksWithThePointerLocked) {
  GameObject* eye = platform::CreateObject("Eye");
  eye->transform().SetPosition({0, 5, -20});
  eye->transform().SetEulerAngles({-30, 90, 0});  // looking up and to +X
  auto* walk = eye->AddComponent<GunMovement>();
  EXPECT_NEAR(walk->yaw, 90.0f, 1e-3f);
  EXPECT_NEAR(walk->pitch, -30.0f, 1e-3f);
  EXPECT_TRUE(platform::Cursor::visible());

  InputInjector::PressKey(platform::KeyCode::E);
  runtime.RunSeconds(1.0f);
  InputInjector::ReleaseKey(platform::KeyCode::E);
  // The rise is straight up in the world, from 5 to 10. Along the tilted camera's own up axis it
  // would be 5 * cos 30, about 4.3, which falls outside the tolerance.
  EXPECT_NEAR(eye->transform().position().y, 10.0f, 0.5f) << "E rises at moveSpeed";

  InputInjector::PressMouseButton(2);
  runtime.RunFrames(1);
  EXPECT_EQ(platform::Cursor::lockState(), platform::CursorLockMode::Locked);
  EXPECT_FALSE(platform::Cursor::visible());
  // The sine of 30 degrees is 0.5, so the view has not jumped when the pointer was locked.
  EXPECT_NEAR(eye->transform().forward().y, 0.5f, 1e-3f) << "holding still keeps the view";
  InputInjector::ReleaseMouseButton(2);
  runtime.RunFrames(1);
  EXPECT_EQ(platform::Cursor::lockState(), platform::CursorLockMode::None);
}

}  // namespace
}  // namespace kestrel
