/*
 * Checks the support missile's flight, choice of target and blast, and beside it the launcher's
 * ballistic throw and the propulsion's speed control. The missile coasts, swings through an arc
 * and then homes on a target it has locked, or on one set by hand. One test fires it through the
 * drone's weapons; the others place the shipped missile directly and call its steps themselves,
 * which skips the coasting. The launcher and propulsion tests use bare objects and need no
 * enemies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/ParticleEffect.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/HomingMissile.h"
#include "weapons/MissileLauncher.h"
#include "weapons/MissilePropulsion.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

// Targets are put on this layer, one of those the missile explodes on; the wall in the blast test
// is left off it.
constexpr int kEnemyLayer = 8;

class HomingMissileTest : public CombatFixture {
 protected:
  void SetUp() override {
    Build();
    level->gameStarted = true;
  }
  Enemy* Target(const glm::vec3& at, float hp = 100.0f) {
    Enemy* e = AddEnemy(EnemyType::Tank01, at, hp);
    e->gameObject().SetLayer(kEnemyLayer);
    return e;
  }
  // The shipped missile at a pose, looking along +z unless told otherwise.
  HomingMissile* Missile(const glm::vec3& at, const glm::vec3& forward = {0, 0, 1}) {
    // LookRotation turns +z onto the wanted direction. The result is null if the template cannot
    // be instantiated.
    GameObject* go =
        platform::Instantiate("HomingSupportMissile", at, platform::LookRotation(forward));
    return go != nullptr ? go->GetComponent<HomingMissile>() : nullptr;
  }
  static glm::vec3 Velocity(const HomingMissile* m) {
    return m->GetComponent<platform::Rigidbody>()->velocity();
  }
  static glm::vec3 Forward(const HomingMissile* m) {
    return m->GetComponent<platform::Rigidbody>()->rotation() * glm::vec3(0, 0, 1);
  }
};

// Checks the phases at 1.0, 2.5 and 3.2 seconds, with the speed staying at 20 through coast and
// arc and rising to 25 for homing.
TEST_F(HomingMissileTest, CoastsArcsAndThenHomesAtItsOwnSpeeds) {
  Enemy* target = Target({0, 0, 40});
  AimAt({0, 0, 40});
  runtime.RunFrame();
  GameObject* go = weapons->HomingMissileShoot(250.0f);
  ASSERT_NE(go, nullptr);
  HomingMissile* m = go->GetComponent<HomingMissile>();
  EXPECT_FLOAT_EQ(m->maxDamage, 250.0f);
  const glm::vec3 start = go->transform().position();
  const glm::vec3 aim = weapons->AimDirection();

  RunSeconds(1.0f);
  EXPECT_FALSE(m->isArcActive || m->isHoming) << "coasting";
  EXPECT_NEAR(glm::distance(Velocity(m), aim * 20.0f), 0.0f, 1e-3f);
  // One second at 20 units per second covers 20 units; the tolerance of 0.5 leaves room for one
  // step of 0.02 seconds, which is 0.4 units.
  EXPECT_NEAR(glm::distance(go->transform().position(), start + aim * 20.0f), 0.0f, 0.5f);
  EXPECT_FALSE(m->fuelParticle->isPlaying()) << "no flame before ignition";

  RunSeconds(1.5f);  // 2.5 s
  EXPECT_TRUE(m->isArcActive);
  EXPECT_TRUE(m->fuelParticle->isPlaying());
  EXPECT_NEAR(glm::length(Velocity(m)), 20.0f, 1e-3f);
  // The nose's upward share is compared with that of the launch aim, so the arc must have turned
  // it downwards whatever the aim was.
  EXPECT_LT(glm::dot(Forward(m), glm::vec3(0, 1, 0)), glm::dot(aim, glm::vec3(0, 1, 0)))
      << "the default arc swings down";

  RunSeconds(0.7f);  // 3.2 s
  EXPECT_FALSE(m->isArcActive);
  EXPECT_TRUE(m->isHoming);
  EXPECT_EQ(m->currentTarget.Get(), &target->gameObject());
  EXPECT_NEAR(glm::length(Velocity(m)), 25.0f, 1e-3f);
}

TEST_F(HomingMissileTest, PicksTheNearestEnemyInFrontNearTheFriendlyUnit) {
  // In the first case the distances from the missile are 30 and about 15.1, so the second enemy
  // wins. In the last, the enemy behind is 15 away and the one in front 40, yet the farther one is
  // chosen because direction comes before distance.
  struct Case {
    const char* what;
    std::vector<glm::vec3> enemies;
    int chosen;  // index into enemies, -1 for none
  };
  // The missile stands at (0, 0, -20) looking along +z; the friendly unit is at the origin.
  const Case cases[] = {
      {"nearer of two in front", {{0, 0, 10}, {2, 0, -5}}, 1},
      {"closer than the lock distance", {{0, 0, -17}}, -1},
      {"straight behind", {{0, 0, -40}}, -1},
      {"too far from the friendly unit, right in front", {{0, 0, 55}}, -1},
      {"behind one is skipped for one in front", {{0, 0, -35}, {0, 0, 20}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Enemy*> enemies;
    for (const glm::vec3& at : c.enemies) enemies.push_back(Target(at));
    HomingMissile* m = Missile({0, 0, -20});
    ASSERT_NE(m, nullptr);
    runtime.RunFrame();
    // Called directly, so the choice is tested without waiting for the missile to reach its homing
    // phase.
    m->FindNearestEnemy();
    GameObject* expected = c.chosen >= 0 ? &enemies[c.chosen]->gameObject() : nullptr;
    EXPECT_EQ(m->currentTarget.Get(), expected);
    EXPECT_EQ(m->isTargetLocked, c.chosen >= 0);
    // Everything is destroyed and a frame run before the next case, or these enemies would still
    // be there for its search.
    for (Enemy* e : enemies) platform::Destroy(&e->gameObject());
    platform::Destroy(&m->gameObject());
    runtime.RunFrame();
  }
}

TEST_F(HomingMissileTest, ALockedTargetIsKeptAndALostOneIsReplacedAtTheNextCheck) {
  Enemy* first = Target({0, 0, 20});
  HomingMissile* m = Missile({0, 0, -20});
  m->useArc = false;
  m->homingSpeed = 2.0f;  // slow enough to keep the second enemy in front
  runtime.RunFrame();
  // With the arc turned off, this goes straight to homing and locks the enemy in front.
  m->ActivateFuelAndArc();
  ASSERT_TRUE(m->isHoming);
  ASSERT_EQ(m->currentTarget.Get(), &first->gameObject());
  // About 10.8 units from the missile against 40 for the first, so a fresh search would prefer it.
  // In 2.1 seconds at speed 2 the missile gains about 4 units and still has it ahead.
  Enemy* nearer = Target({4, 0, -10});
  RunSeconds(1.1f);  // past a target check
  EXPECT_EQ(m->currentTarget.Get(), &first->gameObject()) << "locked";
  platform::Destroy(&first->gameObject());
  RunSeconds(1.0f);
  EXPECT_EQ(m->currentTarget.Get(), &nearer->gameObject()) << "searched again once it was gone";
}

TEST_F(HomingMissileTest, TurnsAtMostOneAndAHalfDegreesPerStep) {
  HomingMissile* m = Missile({0, 0, 0});
  m->useArc = false;
  // The target is set by hand below, after homing has begun, so the missile first homes with none.
  m->customTarget = true;
  runtime.RunFrame();
  m->ActivateFuelAndArc();
  ASSERT_TRUE(m->isHoming);
  Enemy* side = Target({30, 0, 0});  // a quarter turn to the right
  m->SetCustomTarget(&side->gameObject());
  for (int i = 0; i < 10; ++i) {
    const glm::vec3 before = Forward(m);
    runtime.RunFrame();
    // Ten steps of 1.5 degrees make 15 of the 90 needed, so the missile is far off course in each
    // step and must turn by the full limit.
    EXPECT_NEAR(platform::Angle(before, Forward(m)), 1.5f, 0.01f) << "step " << i;
    EXPECT_GT(Forward(m).x, before.x) << "towards the target";
  }
}

TEST_F(HomingMissileTest, ExplodesOnlyOnItsEnemyLayersAndKillsWithoutAReport) {
  Enemy* hit = Target({0, 0, 30}, 100.0f);
  // At half the blast radius the damage is halved: 100 becomes 50, and 1000 health drops to 950.
  Enemy* half = Target({4.5f, 0, 30}, 1000.0f);  // its nearest point at half the radius
  GameObject* wall = Box("Wall", {0, 0, 60}, {2, 2, 2});
  // The arrow template is set before the missile is created, so that the missile can find it when
  // it starts.
  level->friendlyArrow = {"FriendlyArrow"};
  HomingMissile* m = Missile({0, 0, 28});
  m->maxDamage = 100.0f;
  bool called = false;
  m->onExplode.push_back([&] { called = true; });
  runtime.RunFrame();
  // Kept as a handle, because the arrow is destroyed with the missile and the check at the end
  // must still be able to ask for it.
  const platform::Handle<GameObject> arrow = m->friendlyArrow;
  EXPECT_NE(arrow.Get(), nullptr) << "the missile has an arrow on the HUD";

  platform::Collision onWall;
  onWall.gameObject = wall;
  // This contact list is empty, so the layer has to be rejected before a contact point is read.
  m->OnCollisionEnter(onWall);
  EXPECT_FALSE(m->hasExploded) << "not an enemy layer";

  platform::Collision onEnemy;
  onEnemy.gameObject = &hit->gameObject();
  onEnemy.contacts.push_back({glm::vec3(0, 0, 30)});
  m->OnCollisionEnter(onEnemy);
  EXPECT_TRUE(m->hasExploded);
  EXPECT_TRUE(called);
  EXPECT_TRUE(hit->killed) << "the enemy's own death check ran";
  EXPECT_NEAR(1000.0f - half->hp, 50.0f, 0.01f);
  EXPECT_EQ(missions->M02, 0) << "support missiles report no kills";
  EXPECT_EQ(glm::length(Velocity(m)), 0.0f);

  // The missile is gone after the wait, so from here it is reached through the handle and no
  // longer through m.
  const platform::Handle<HomingMissile> missile(m);
  RunSeconds(3.1f);
  EXPECT_EQ(missile.Get(), nullptr) << "not from the pool: destroyed";
  EXPECT_EQ(arrow.Get(), nullptr) << "its arrow goes with it";
}

// Compares the launch speed with sqrt(distance × 9.81 / sin 2θ) and checks the fixed speed of 50
// used where that formula gives no usable result.
TEST_F(HomingMissileTest, BallisticSpeedFallsBackWhereTheAngleCannotCarry) {
  GameObject* go = platform::CreateObject("Launcher");
  auto* launcher = go->AddComponent<MissileLauncher>();
  runtime.RunFrame();
  struct Case {
    float angle;
    float speed;
  };
  const Case cases[] = {
      {45.0f, 19.8091f},  // sqrt(40 x 9.81 / 1)
      {30.0f, 21.2865f},  // sqrt(40 x 9.81 / sin 60)
      {0.0f, 50.0f},      // a flat throw never lands there
      {90.0f, 50.0f},     // nor does a vertical one
      {120.0f, 50.0f},    // sin 2θ below zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    launcher->launchAngle = c.angle;
    // The target is 7 units up and 40 away, but the expected speeds use the 40 alone: height plays
    // no part.
    const glm::vec3 v = launcher->CalculateBallisticVelocity({0, 7, 40});
    const float theta = glm::radians(c.angle);
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    // The fallback keeps the angle: at 120 degrees a speed of 50 gives -25 along z and about 43.3
    // upwards.
    EXPECT_NEAR(v.z, c.speed * std::cos(theta), 1e-3f);
    EXPECT_NEAR(v.y, c.speed * std::sin(theta), 1e-3f);
    EXPECT_NEAR(v.x, 0.0f, 1e-5f);
  }
  launcher->launchAngle = 45.0f;
  EXPECT_NEAR(glm::length(launcher->CalculateBallisticVelocity({0, 0, 0})), 0.0f, 1e-5f)
      << "a target straight above or at the launcher needs no horizontal speed";
}

TEST_F(HomingMissileTest, TheLauncherThrowsUpwardsAlongItsAimOrComplainsWithoutAMissile) {
  GameObject* go = platform::CreateObject("Launcher");
  auto* launcher = go->AddComponent<MissileLauncher>();
  runtime.RunFrame();
  {
    // This capture ends with its block, before the second one for the successful launch begins.
    platform::LogCapture log;
    EXPECT_EQ(launcher->LaunchMissile(), nullptr);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "پرفب موشک تنظیم نشده است!"));
  }
  launcher->missilePrefab = {"RocketBlast"};  // any template without a body
  platform::LogCapture log;
  GameObject* thrown = launcher->LaunchMissile();
  ASSERT_NE(thrown, nullptr);
  EXPECT_TRUE(log.Contains("موشک پرتاب شد!"));
  const glm::vec3 expected =
      glm::vec3(0, std::sin(glm::radians(45.0f)), std::cos(glm::radians(45.0f))) * 50.0f;
  // The template brings no body of its own, so the launcher has to add one before it can set the
  // velocity: about 35.4 up and 35.4 forward.
  auto* body = thrown->GetComponent<platform::Rigidbody>();
  ASSERT_NE(body, nullptr) << "given a falling body";
  EXPECT_TRUE(body->useGravity());
  EXPECT_NEAR(glm::distance(body->velocity(), expected), 0.0f, 1e-3f);
}

TEST_F(HomingMissileTest, PropulsionHoldsTheForwardSpeedUntilStopped) {
  GameObject* go = platform::CreateObject("Thruster");
  auto* body = go->AddComponent<platform::Rigidbody>();
  body->SetUseGravity(false);
  auto* propulsion = go->AddComponent<MissilePropulsion>();
  // Without drag or gravity the push is the sole influence on the speed, so once it stops the
  // velocity must stay exactly as it was.
  propulsion->airDrag = 0.0f;
  RunSeconds(4.0f);
  const float held = glm::dot(body->velocity(), glm::vec3(0, 0, 1));
  EXPECT_GT(held, 45.0f);
  EXPECT_LE(held, 50.0f + 1e-3f) << "the push stops at the target velocity";
  propulsion->StopPropulsion();
  // Read right after the stop with no frame between, so a push still acting would show up as a
  // difference half a second later.
  const glm::vec3 coasting = body->velocity();
  RunSeconds(0.5f);
  EXPECT_NEAR(glm::distance(body->velocity(), coasting), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kestrel::testing
