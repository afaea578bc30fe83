/*
 * Plays the strike weapons out in a simulated scene and checks when missiles launch, what damage
 * they carry and where they strike. SetUp builds the scene and keeps its spawner. The earlier
 * tests set the spawner's public fields, add a target as a session, run frames and count the
 * strike missiles found in the scene. The later ones order a strike through the weapons object and
 * follow it down to the damage or the error it ends in. Launch times are counted from the moment a
 * target comes to rest, so the order of velocity changes and run time matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/ArcMissile.h"
#include "weapons/MultipleTargetRb.h"
#include "weapons/OffScreenSpawner.h"
#include "weapons/SuperWeaponMissile.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

class StrikeMissileTest : public CombatFixture {
 protected:
  void SetUp() override {
    Build();
    level->gameStarted = true;
    spawner = weapons->offScreenSpawner.Get();
    // A fatal failure in SetUp keeps the test body from running, so the tests may use spawner
    // without checking it.
    ASSERT_NE(spawner, nullptr) << "the drone camera carries the spawner";
  }
  // A still target in the open, with a body that the test sets moving or resting.
  GameObject* FloatingTarget(const glm::vec3& at) {
    GameObject* go = platform::CreateObject("Target");
    go->transform().SetPosition(at);
    auto* body = go->AddComponent<platform::Rigidbody>();
    // Without gravity the target hangs where it was put, and its velocity is just what the test
    // gives it.
    body->SetUseGravity(false);
    return go;
  }
  // The cast to int lets the counts be compared with plain integer literals without mixing signed
  // and unsigned.
  static int Count(std::vector<SuperWeaponMissile*> v) { return static_cast<int>(v.size()); }
  static int Strikes() { return Count(platform::FindObjectsOfType<SuperWeaponMissile>()); }

  OffScreenSpawner* spawner = nullptr;
};

TEST_F(StrikeMissileTest, TheRingLiesJustOutsideTheView) {
  camera->transform().SetPosition({10, 50, -20});
  platform::Camera* cam = camera->GetComponent<platform::Camera>();
  cam->SetAspect(2.0f);
  // With no spread and no height the points lie exactly on the ring, so they can be compared with
  // fixed numbers.
  spawner->randomSpread = 0.0f;
  spawner->spawnHeight = 0.0f;
  // The ring itself is measured below at 31.72, which is 17 units beyond this radius.
  EXPECT_NEAR(spawner->CalculateEffectiveRadius(), 14.72f, 0.01f);
  struct Case {
    const char* what;
    bool homing;
    SpawnPlane plane;
    glm::vec3 centre;
  };
  // Seen from the camera at (10, 50, -20), the flat ring is centred 100 further along z and at
  // height 0, the upright one 70 lower and 20 back.
  const Case cases[] = {
      {"salvo: flat ring at the spawn height", false, SpawnPlane::HorizontalXZ, {10, 0, 80}},
      {"arc salvo: upright ring below the view", true, SpawnPlane::VerticalXY, {10, -20, -40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spawner->spawnPlane = c.plane;
    // A null target is enough, because the test reads just the geometry of the ring.
    spawner->AddTarget(nullptr, c.homing);
    spawner->RefreshSpawnPoints();
    const std::vector<glm::vec3> points = spawner->GetSpawnPoints();
    ASSERT_EQ(points.size(), 8u);
    for (const glm::vec3& p : points) EXPECT_NEAR(glm::distance(p, c.centre), 31.72f, 0.01f);
    // Point 2 of 8 is 2 x 45 = 90 degrees round. On the flat ring that is the full 31.72 along x,
    // so the count starts on the z axis; on the upright ring x is back at the centre, so it starts
    // on the x axis.
    EXPECT_NEAR(points[2].x - c.centre.x, c.homing ? 0.0f : 31.72f, 0.01f) << "a quarter round";
  }
}

TEST_F(StrikeMissileTest, MissilesFollowHalfASecondApartOnceTheTargetRests) {
  GameObject* target = FloatingTarget({0, 0, 300});
  auto* body = target->GetComponent<platform::Rigidbody>();
  body->SetVelocity({0, 0, 10});
  spawner->maxSpawnedObjects = 3;
  spawner->missilesPerTarget = 3;
  spawner->maxDamage = 80.0f;
  spawner->AddTarget(target, false);
  // One second is twice the launch interval, so a spawner that ignored the motion would have fired
  // by now.
  RunSeconds(1.0f);
  EXPECT_EQ(Strikes(), 0) << "not while the target moves";
  body->SetVelocity(glm::vec3(0.0f));
  std::vector<int> launchFrames;  // frames after the target came to rest
  // Half a second is 25 frames here, so three launches are due near frames 25, 50 and 75. The loop
  // runs to 150 so that a fourth missile would show up too.
  for (int frame = 1; frame <= 150; ++frame) {
    runtime.RunFrame();
    while (static_cast<int>(launchFrames.size()) < Strikes()) launchFrames.push_back(frame);
  }
  // Fatal, because the lines below index all three entries.
  ASSERT_EQ(launchFrames.size(), 3u) << "three in all";
  EXPECT_NEAR(launchFrames[0], 25, 1) << "the first half a second after rest";
  EXPECT_NEAR(launchFrames[1] - launchFrames[0], 25, 1);
  EXPECT_NEAR(launchFrames[2] - launchFrames[1], 25, 1);
  for (SuperWeaponMissile* m : platform::FindObjectsOfType<SuperWeaponMissile>()) {
    EXPECT_FLOAT_EQ(m->maxDamage, 80.0f);
    EXPECT_FLOAT_EQ(m->speed, 300.0f);
    EXPECT_EQ(m->targetPos.Get(), target);
  }
  EXPECT_TRUE(spawner->activeSessions.empty()) << "the salvo is over";
}

TEST_F(StrikeMissileTest, AFullSalvoWaitsForAMissileToGoBeforeTheNext) {
  GameObject* target = FloatingTarget({0, 0, 300});
  spawner->maxSpawnedObjects = 3;
  spawner->missilesPerTarget = 5;
  spawner->AddTarget(target, false);
  // Three launches half a second apart take 1.5 s, so 2 s fills the cap of three with two of the
  // five missiles still owed.
  RunSeconds(2.0f);
  ASSERT_EQ(Strikes(), 3);
  RunSeconds(1.0f);
  EXPECT_EQ(Strikes(), 3) << "three alive at most";
  // Exploding one by hand, well below the target, frees a place under the cap.
  platform::FindObjectsOfType<SuperWeaponMissile>()[0]->Explode({0, -100, 300});
  RunSeconds(0.6f);
  EXPECT_EQ(Strikes(), 3) << "one gone, the next one launched";
  // The number alive is 3 before the explosion and after it; the fourth shot fired proves that a
  // new missile took the place.
  EXPECT_EQ(spawner->activeSessions[0].missilesFired, 4);
}

// The salvo's damage goes to whichever strike missile the spawned template carries.
TEST_F(StrikeMissileTest, TheDamageReachesTheMissileTheTemplateActuallyHas) {
  struct Case {
    const char* what;
    std::vector<std::string> prefabs;
    bool homing;
    bool arc;
  };
  // In both cases the homing flag asks for one kind of missile and the template carries the other;
  // arc names the component that is really there.
  const Case cases[] = {
      {"arc type with a straight strike missile", {"StrikeMissile", "StrikeMissile"}, true, false},
      {"straight type with an arc missile", {"ArcStrikeMissile"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spawner->spawnPrefabs.clear();
    for (const std::string& p : c.prefabs) spawner->spawnPrefabs.push_back({p});
    spawner->maxDamage = 55.0f;
    GameObject* target = FloatingTarget({0, 0, 300});
    spawner->AddTarget(target, c.homing);
    spawner->RefreshSpawnPoints();
    // Fired by hand with no frame run, so neither the wait for rest nor the launch interval plays
    // a part. The spawn points therefore have to be refreshed first.
    GameObject* missile = spawner->FireAtSession(spawner->activeSessions.back());
    ASSERT_NE(missile, nullptr);
    if (c.arc) {
      ArcMissile* arc = missile->GetComponent<ArcMissile>();
      ASSERT_NE(arc, nullptr);
      EXPECT_FLOAT_EQ(arc->maxDamage, 55.0f);
      EXPECT_EQ(arc->currentTarget.Get(), target);
      EXPECT_LE(glm::length(arc->scatterOffset), 5.0f);
    } else {
      SuperWeaponMissile* strike = missile->GetComponent<SuperWeaponMissile>();
      ASSERT_NE(strike, nullptr);
      EXPECT_FLOAT_EQ(strike->maxDamage, 55.0f);
    }
    // Drops the session, so that the next case does not start with this one's target.
    spawner->ClearAllTargets();
  }
}

TEST_F(StrikeMissileTest, TheHypersonicShotFliesStraightAndBlastsOnAnyContact) {
  Box("Ground", {0, -1, 0}, {400, 2, 400}, "ground");
  Enemy* tank = AddEnemy(EnemyType::Tank01, {3, 0.5f, 0}, 1000.0f, /*body=*/true);
  AimAt({0, 0, 0});
  runtime.RunFrame();
  const glm::vec3 aim = weapons->AimDirection();
  GameObject* go = weapons->HyperSonicMissileShoot(300.0f);
  ASSERT_NE(go, nullptr);
  SuperWeaponMissile* m = go->GetComponent<SuperWeaponMissile>();
  EXPECT_FLOAT_EQ(m->maxDamage, 300.0f);
  // The handle gives null once the object is gone, which the raw pointers go and m cannot tell.
  const platform::Handle<GameObject> missile(go);
  for (int i = 0; i < 10; ++i) {
    runtime.RunFrame();
    // After a contact the missile no longer holds its launch velocity, so the check of 150 units a
    // second along the aim ends here.
    if (m->stop)
      break;
    EXPECT_NEAR(glm::distance(m->GetComponent<platform::Rigidbody>()->velocity(), aim * 150.0f),
                0.0f, 0.01f)
        << "frame " << i;
  }
  RunSeconds(0.5f);
  // The order of the two halves matters: m is read just when the handle shows that its object
  // still exists.
  EXPECT_TRUE(missile.Get() == nullptr || m->hasExploded);
  EXPECT_LT(tank->hp, 1000.0f);
  EXPECT_GT(glm::length(tank->GetComponent<platform::Rigidbody>()->velocity()), 0.0f)
      << "knocked back";
  EXPECT_EQ(missions->M02, 0);
  EXPECT_EQ(missile.Get(), nullptr) << "removed just after the blast";
}

TEST_F(StrikeMissileTest, ASalvoOnAThrownTargetStrikesWhereItLands) {
  Box("Ground", {0, -1, 0}, {400, 2, 400}, "ground");
  AimAt({0, 0, 0});
  runtime.RunFrame();
  // The capture must be open before the order is given, as the success message is looked for much
  // later.
  platform::LogCapture log;
  weapons->OrderToMultipleMissiles(400.0f);
  RunSeconds(1.0f);
  std::vector<MultipleTargetRb*> targets = platform::FindObjectsOfType<MultipleTargetRb>();
  ASSERT_EQ(targets.size(), 1u);
  MultipleTargetRb* t = targets[0];
  // The throw covers 12 units a physics step, and the landing is seen a step late at most.
  const glm::vec3 landed = t->transform().position();
  EXPECT_LT(glm::distance(landed, glm::vec3(0, 0, 0)), 13.0f) << "landed under the aim";
  RunSeconds(0.2f);
  EXPECT_NEAR(glm::distance(t->transform().position(), landed), 0.0f, 1e-4f) << "and stuck there";
  // The tank is added after the landing, because its place is measured from the spot where the
  // target really came down.
  Enemy* tank = AddEnemy(EnemyType::Tank01, landed + glm::vec3(3, 0.5f, 0), 5000.0f);
  tank->gameObject().SetLayer(8);
  ASSERT_NE(t->light.Get(), nullptr) << "a light on the ground";
  // The id is kept by value, so the tweens can still be counted after the target and its light
  // have gone out.
  const platform::ObjectId lightId = t->light->id();
  EXPECT_GT(platform::CountTweens(lightId), 0);
  // This makes 2.1 s since the order, by which time the target has been reported and its damage
  // handed to the spawner.
  RunSeconds(0.9f);
  EXPECT_TRUE(log.Contains("Multiple Missiles Target spawned successfully."));
  EXPECT_FLOAT_EQ(spawner->maxDamage, 400.0f);
  RunSeconds(3.0f);
  EXPECT_LT(tank->hp, 5000.0f) << "the salvo came down by the target";
  EXPECT_FALSE(t->gameObject().activeSelf()) << "the target went out";
  EXPECT_EQ(platform::CountTweens(lightId), 0) << "and its endless blink with it";
}

TEST_F(StrikeMissileTest, AStrikeWithoutItsPartsIsCalledOff) {
  weapons->multipleTarget = {};
  weapons->inVisibleTarget = {};
  platform::LogCapture log;
  weapons->OrderToMultipleMissiles(100.0f);
  EXPECT_TRUE(
      log.Contains(platform::LogLevel::Error, "OrderToMultipleMissiles: Missing reference!"));
  // Cleared so that the count below covers the pointer strike alone, without the error just
  // provoked.
  log.Clear();
  weapons->OrderToMultipleMissilesByPointer(100.0f, 4);
  // Two seconds give a delayed step of the strike time to log an error or open a session.
  RunSeconds(2.0f);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0) << "the pointer strike ends silently";
  EXPECT_TRUE(spawner->activeSessions.empty());
}

}  // namespace
}  // namespace kestrel::testing
