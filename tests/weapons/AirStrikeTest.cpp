/*
 * Runs air strikes in a simulated scene and checks the planned path, the salvos, where bullets are
 * aimed, how a run ends and how its effects clear away. A strike starts from OrderToAirCraft,
 * which hands back either the aircraft itself or a marker that calls one about 1.5 s after it is
 * activated; the aircraft then fires SuperWeaponMissile shots carrying the ordered damage. The
 * tests set fields on these objects, advance time by frames or seconds, and search the scene for
 * what exists. Handles are used wherever an object may be destroyed in between.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Time.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/AirCraftController.h"
#include "weapons/AircraftCustomTarget.h"
#include "weapons/MissileManager.h"
#include "weapons/SuperWeaponMissile.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

// Build has to come first because the lines after it use the level it sets up. The fixed seed
// makes the random parts of a strike the same on every run.
class AirStrikeTest : public CombatFixture {
 protected:
  void SetUp() override {
    Build();
    level->gameStarted = true;
    level->friendlyArrow = {"FriendlyArrow"};
    platform::Random::Shared().SetSeed(7);
  }
  // A target the bullets pass through, so that every shot stays countable.
  GameObject* Ghost(const glm::vec3& at, const std::string& tag = "Enemy") {
    GameObject* go = platform::CreateObject("Ghost");
    go->SetTag(tag);
    go->transform().SetPosition(at);
    return go;
  }
  static std::vector<AirCraftController*> Aircraft() {
    return platform::FindObjectsOfType<AirCraftController>();
  }
  // Counts the shots that exist now, not those ever fired, so it equals the total only as long as
  // no shot has ended.
  static int Shots() {
    return static_cast<int>(platform::FindObjectsOfType<SuperWeaponMissile>().size());
  }
};

// With the target at the origin the run comes in level at height 16 from x = -80 to x = 15, just
// past the target, and then climbs to 41 at x = 95. Only the last point may leave the z = 0 plane.
TEST_F(AirStrikeTest, PlansTheRunThroughSixPointsAndFliesItInAboutSevenSeconds) {
  GameObject* go = platform::CreateObject("Plan");
  auto* a = go->AddComponent<AirCraftController>();
  a->targetPos = glm::vec3(0.0f);
  a->isLeft = true;
  a->CalculatePath();
  const std::vector<glm::vec3> w = a->BuildWaypoints();
  const glm::vec3 expected[] = {{-80, 16, 0},   {-60, 16, 0}, {15, 16, 0},
                                {31, 23.5f, 0}, {55, 36, 0},  {95, 41, 0}};
  ASSERT_EQ(w.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(w[i].x, expected[i].x, 1e-4f);
    EXPECT_NEAR(w[i].y, expected[i].y, 1e-4f);
    if (i < 5) {
      EXPECT_NEAR(w[i].z, 0.0f, 1e-4f);
    }
  }
  EXPECT_LE(std::abs(w[5].z), 10.0f) << "the exit drifts sideways within exitDrift";
  EXPECT_GE(a->PathDuration(), 6.90f);
  EXPECT_LE(a->PathDuration(), 6.95f);

  a->isLeft = false;
  a->CalculatePath();
  EXPECT_NEAR(a->BuildWaypoints()[0].x, 80.0f, 1e-4f) << "from +X the run is mirrored";
}

// Shots come in pairs, so an odd count is rounded up: 7 needs four salvos and gives 8 shots, and 1
// still gives 2.
TEST_F(AirStrikeTest, FiresSalvosOfTwoUntilTheCountIsReached) {
  struct Case {
    int bulletCount;
    int shots;
  };
  for (const Case c : {Case{8, 8}, Case{7, 8}, Case{1, 2}}) {
    SCOPED_TRACE(c.bulletCount);
    // Aircraft and shots of the previous case would spoil the counts below; the frame after this
    // lets their destruction take effect.
    for (AirCraftController* old : Aircraft()) platform::Destroy(&old->gameObject());
    for (SuperWeaponMissile* old : platform::FindObjectsOfType<SuperWeaponMissile>())
      platform::Destroy(&old->gameObject());
    runtime.RunFrame();
    GameObject* enemy = Ghost({0, 0, 40});
    GameObject* aircraft = weapons->OrderToAirCraft(false, 50.0f);
    ASSERT_NE(aircraft, nullptr);
    auto* a = aircraft->GetComponent<AirCraftController>();
    // Set before any frame has run, so the whole run uses this count.
    a->bulletCount = c.bulletCount;
    std::vector<float> salvoTimes;
    int seen = 0;
    // The run normally ends when the aircraft deactivates itself; 9 s is only a ceiling above the
    // flight of about 7 s.
    for (float t = 0.0f; t < 9.0f && aircraft->activeSelf(); t += platform::Time::deltaTime()) {
      runtime.RunFrame();
      if (Shots() > seen) {
        EXPECT_EQ(Shots() - seen, 2) << "two guns per salvo";
        seen = Shots();
        salvoTimes.push_back(t);
      }
    }
    EXPECT_EQ(seen, c.shots);
    for (SuperWeaponMissile* shot : platform::FindObjectsOfType<SuperWeaponMissile>())
      EXPECT_EQ(shot->maxDamage, 50.0f) << "every shot carries the card's damage";
    // Salvos are noticed at whole frames, so the measured gap can be off by about a frame from
    // 0.12 s. A single salvo leaves nothing to compare.
    for (size_t i = 1; i < salvoTimes.size(); ++i)
      EXPECT_NEAR(salvoTimes[i] - salvoTimes[i - 1], 0.12f, 0.021f);
    EXPECT_FALSE(aircraft->activeSelf()) << "gone once it has left the view";
    platform::Destroy(enemy);
  }
}

TEST_F(AirStrikeTest, BulletsAimAtTheTargetOrItsRememberedSpotOrSweepTheStrafedArea) {
  GameObject* enemy = Ghost({10, 0, 5});
  GameObject* go = platform::CreateObject("Aim");
  go->transform().SetPosition({0, 16, 0});
  go->transform().SetRotation(platform::LookRotation(glm::vec3(1, 0, 0)));
  auto* a = go->AddComponent<AirCraftController>();
  // The live target at (10, 0, 5) and the remembered spot at (-10, 0, 0) lie on opposite sides, so
  // the direction shows which of the two was used.
  a->target = platform::Handle<GameObject>(enemy);
  a->targetPos = glm::vec3(-10, 0, 0);
  const glm::vec3 spawn(0, 16, 0);
  EXPECT_NEAR(
      glm::distance(a->CalculateBulletDirection(0, spawn), glm::normalize(glm::vec3(10, -16, 5))),
      0.0f, 1e-4f);
  platform::Destroy(enemy);
  runtime.RunFrame();
  EXPECT_NEAR(
      glm::distance(a->CalculateBulletDirection(0, spawn), glm::normalize(glm::vec3(-10, -16, 0))),
      0.0f, 1e-4f)
      << "a destroyed target leaves its remembered position";

  // The remembered spot is still off to one side here, so a direction of straight down shows that
  // this mode ignores it.
  a->shootingMode = static_cast<ShootingMode>(5);
  EXPECT_EQ(a->CalculateBulletDirection(0, spawn), glm::vec3(0, -1, 0));

  // Flying along +X the right side is -Z: the impact line sweeps from one side to the other.
  struct Case {
    int gun;
    float progress;
    float side;
  };
  // The side follows 20 x progress - 12 for gun 0 and 20 x progress - 8 for gun 1, so the guns
  // stay 4 units apart; gun 1 at 0.5 gives 2.
  for (const Case c : {Case{0, 0.0f, -12.0f}, Case{1, 0.0f, -8.0f}, Case{0, 1.0f, 8.0f},
                       Case{1, 1.0f, 12.0f}, Case{1, 0.5f, 2.0f}}) {
    SCOPED_TRACE(::testing::Message() << "gun " << c.gun << " progress " << c.progress);
    a->strafingProgress = c.progress;
    // The sideways part is exact but the forward part is only bounded, so it is sampled several
    // times.
    for (int i = 0; i < 20; ++i) {
      const glm::vec3 d = a->CalculateStrafingDirection(c.gun, spawn);
      // Stretches the unit direction until it has dropped 40 units: with d.y = -0.8 the factor is
      // 50. The sideways and forward distances are then read on that plane.
      const glm::vec3 offset = d * (40.0f / -d.y);
      EXPECT_NEAR(-offset.z, c.side, 1e-3f);
      EXPECT_GE(offset.x, -5.0f - 1e-3f);
      EXPECT_LE(offset.x, 15.0f + 1e-3f);
    }
  }
}

TEST_F(AirStrikeTest, WithNoEnemyTheAircraftWarnsAndGoesWithItsArrow) {
  GameObject* aircraft = weapons->OrderToAirCraft(false, 50.0f);
  ASSERT_NE(aircraft, nullptr);
  auto* a = aircraft->GetComponent<AirCraftController>();
  // Taken before the frames run, because the aircraft and its arrow are gone after two of them.
  const platform::Handle<GameObject> arrow = a->friendlyArrow;
  ASSERT_NE(arrow.Get(), nullptr) << "the aircraft shows an arrow on the HUD";
  runtime.RunFrame();
  runtime.RunFrame();
  EXPECT_FALSE(aircraft->activeSelf());
  EXPECT_EQ(arrow.Get(), nullptr) << "no arrow left pointing at a deactivated aircraft";
}

// The two times add up to 17 s, which the checks bracket at 16.9 s and 17.2 s. The slow flight
// rules out the end of the path as the reason for leaving.
TEST_F(AirStrikeTest, AnAircraftTheCameraNeverSeesEndsTwoSecondsAfterFifteen) {
  camera->transform().LookAt(glm::vec3(0, 10, -500));  // facing away from the run
  // Without a target the aircraft would leave within two frames and the time limit would never be
  // reached.
  Ghost({0, 0, 40});
  GameObject* aircraft = weapons->OrderToAirCraft(false, 50.0f);
  auto* a = aircraft->GetComponent<AirCraftController>();
  a->flySpeed = 5.0f;  // a path of about 41 s
  RunSeconds(16.9f);
  EXPECT_TRUE(aircraft->activeSelf());
  RunSeconds(0.3f);
  EXPECT_FALSE(aircraft->activeSelf()) << "gone before its path is done";
}

// What the strike's shots leave behind clears away: the launch and impact effects go back to
// the pool after the shot's `effectLifetime`, the explosion goes after 5 s and the shot itself
// just after the blast. The aircraft's bullet and the marker strike's missile share the
// projectile; both are checked with their shipped templates.
TEST_F(AirStrikeTest, TheShotsEffectsClearAwayAfterTheirLifetimes) {
  for (const char* recipe : {"AirStrikeBullet", "AirStrikeMissile"}) {
    SCOPED_TRACE(recipe);
    PoolManager* pool = PoolManager::Instance();
    GameObject* go = platform::Instantiate(recipe, {0, 30, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(go, nullptr);
    const platform::Handle<GameObject> shot(go);
    auto* missile = go->GetComponent<SuperWeaponMissile>();
    missile->effectLifetime = 2.0f;  // apart from the explosion's 5 s
    // Keeps the shot where it is until the test sets it off.
    missile->speed = 0.0f;
    std::vector<platform::TemplateRef> pooled = {missile->destroySFX};
    if (!missile->fireSFX.empty())
      pooled.push_back(missile->fireSFX);
    // The launch effect has to be out of the pool before the idle counts are taken, or its return
    // would not show as one more.
    runtime.RunFrame();  // Start: the launch effect
    missile->Explode({0, 0, 0});
    // Each template is expected to gain exactly one idle object, which holds only while the launch
    // and impact effects are different templates.
    std::vector<size_t> idle;  // with the effects taken out
    for (const auto& t : pooled) idle.push_back(pool->IdleCount(t));
    // Counted after the blast, so it includes this shot's explosion, and compared only with
    // itself, so other explosions in the scene do not matter.
    const size_t blasts = platform::FindObjectsOfType<MissileManager>().size();
    EXPECT_GE(blasts, 1u) << "the explosion effect is up";
    RunSeconds(0.2f);
    EXPECT_EQ(shot.Get(), nullptr) << "the shot goes just after its blast";
    RunSeconds(1.7f);  // 1.9 s
    for (size_t i = 0; i < pooled.size(); ++i)
      EXPECT_EQ(pool->IdleCount(pooled[i]), idle[i]) << pooled[i].name << " still showing";
    RunSeconds(0.2f);  // 2.1 s
    for (size_t i = 0; i < pooled.size(); ++i)
      EXPECT_EQ(pool->IdleCount(pooled[i]), idle[i] + 1) << pooled[i].name << " back in the pool";
    EXPECT_EQ(platform::FindObjectsOfType<MissileManager>().size(), blasts);
    RunSeconds(3.0f);  // 5.1 s
    EXPECT_EQ(platform::FindObjectsOfType<MissileManager>().size(), blasts - 1)
        << "the explosion effect is gone";
  }
}

// Adds the strike that starts from a marker, where the aircraft appears only after a delay and has
// to find its way back to the marker that called it.
class AirStrikeMarkerTest : public AirStrikeTest {
 protected:
  // A marker as the platform throws it, already resting where it is put.
  GameObject* Marker(const glm::vec3& at, float damage) {
    GameObject* m = weapons->OrderToAirCraft(true, damage);
    // An ASSERT would not compile here, as it returns nothing and this function returns a pointer.
    EXPECT_NE(m, nullptr);
    m->transform().SetPosition(at);
    if (auto* body = m->GetComponent<platform::Rigidbody>()) {
      // The body is moved along with the transform and made kinematic, so that physics neither
      // pulls the marker back nor lets it fall.
      body->SetPosition(at);
      body->SetIsKinematic(true);
    }
    runtime.RunFrame();
    return m;
  }
};

TEST_F(AirStrikeMarkerTest, TwoContactsCallOneAircraftAndTheTemplateKeepsItsDamage) {
  GameObject* marker = Marker({0, 0, 40}, 333.0f);
  auto* m = marker->GetComponent<AircraftCustomTarget>();
  m->ActivateTarget();
  m->ActivateTarget();
  RunSeconds(1.4f);
  EXPECT_TRUE(Aircraft().empty()) << "the marker waits 1.5 s after landing";
  // Now 1.6 s after the first contact. One aircraft, not two, shows that the second contact was
  // ignored.
  RunSeconds(0.2f);
  ASSERT_EQ(Aircraft().size(), 1u);

  // Shots can be destroyed while the loop runs, so raw pointers would not do. A shot is added
  // again on each frame it is found, which only repeats its check.
  std::vector<platform::Handle<SuperWeaponMissile>> fired;
  // The 500 frames keep a strike that never ends from hanging the test.
  for (int i = 0; i < 500 && marker->activeSelf(); ++i) {
    runtime.RunFrame();
    for (SuperWeaponMissile* s : platform::FindObjectsOfType<SuperWeaponMissile>())
      fired.emplace_back(s);
  }
  ASSERT_FALSE(fired.empty()) << "the marker strike fires missiles";
  for (const auto& h : fired) {
    if (SuperWeaponMissile* s = h.Get()) {
      EXPECT_EQ(s->maxDamage, 333.0f) << "each missile carries the card's damage";
    }
  }
  // A fresh copy shows what the template holds: had the 333 been written there instead of on each
  // missile, it would turn up here.
  GameObject* probe =
      platform::Instantiate("AirStrikeMissile", glm::vec3(0, -100, 0), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(probe->GetComponent<SuperWeaponMissile>()->maxDamage, 0.0f)
      << "the shared template is unchanged";
  EXPECT_FALSE(marker->activeSelf()) << "the strike puts its marker away when it ends";
}

TEST_F(AirStrikeMarkerTest, EachAircraftFliesAtTheMarkerThatCalledIt) {
  GameObject* first = Marker({-30, 0, 40}, 100.0f);
  first->GetComponent<AircraftCustomTarget>()->ActivateTarget();
  // The second marker lands while the first is still waiting and takes over the shared
  // airCraftTargetTransform. The aircraft that appears at about 1.6 s must still go for the first
  // marker, so it cannot read its target from there.
  RunSeconds(1.0f);
  GameObject* second = Marker({30, 0, 60}, 100.0f);
  EXPECT_EQ(weapons->airCraftTargetTransform.Get(), second);
  RunSeconds(0.6f);
  ASSERT_EQ(Aircraft().size(), 1u);
  AirCraftController* a = Aircraft()[0];
  RunSeconds(0.1f);
  EXPECT_EQ(a->target.Get(), first);
  EXPECT_NEAR(glm::distance(a->targetPos, glm::vec3(-30, 0, 40)), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace kestrel::testing
