/*
 * Checks the heavy weapon's hellfire without drawing: its flight states, its guidance by the
 * laser, and the damage and kill reports of its blast. The fixture builds a fight with a loaded
 * large gun, and the tests aim the camera, run a frame so that the laser can follow, and then
 * fire. From there the laser hands its target point to the guided hellfire, while the beam and
 * marker objects show that point. Some tests let the flight run in simulated time; others call the
 * collision or explosion directly to reach the ending at once.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/LineRenderer.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/FireLaserControl.h"
#include "weapons/LaserController.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

// Shares one designator and a gun with five rounds among the helpers; the ammunition count
// matters, since the hellfire's id is taken from it.
class HellfireTest : public CombatFixture {
 protected:
  // Build comes first because the level and the designator used below exist only after it. A
  // failed assertion here keeps the test body from running with a null laser.
  void SetUp() override {
    Build();
    level->gameStarted = true;
    level->largeGun = 5;
    level->largeGunDamage = 300.0f;
    laser = LaserController::instance();
    ASSERT_NE(laser, nullptr) << "the drone camera carries the designator";
  }

  // Fires one hellfire from the large gun and returns it.
  FireLaserControl* Fire() {
    // The new hellfire is found by comparing the lists before and after the shot, so nothing
    // depends on the order in which the search returns them.
    const std::vector<FireLaserControl*> before = Active();
    weapons->HellFireShoot();
    for (FireLaserControl* h : Active()) {
      if (std::find(before.begin(), before.end(), h) == before.end())
        return h;
    }
    // Records a failure without ending the test, so callers still have to check the result for
    // null before using it.
    ADD_FAILURE() << "no hellfire left the gun";
    return nullptr;
  }
  static std::vector<FireLaserControl*> Active() {
    return platform::FindObjectsOfType<FireLaserControl>();
  }
  // The nose direction is +z turned by the rigid body's rotation, the same body the velocity is
  // read from.
  static glm::vec3 Forward(const FireLaserControl* h) {
    return h->GetComponent<platform::Rigidbody>()->rotation() * glm::vec3(0, 0, 1);
  }
  static glm::vec3 Velocity(const FireLaserControl* h) {
    return h->GetComponent<platform::Rigidbody>()->velocity();
  }
  // A contact with `other` as the physics engine reports it.
  static void Strike(FireLaserControl* h, GameObject* other) {
    // The contact is placed at the hellfire's own position and passed straight to its handler, so
    // a strike needs no flight and no real overlap with the other object.
    platform::Collision c;
    c.gameObject = other;
    c.contacts.push_back({h->transform().position()});
    h->OnCollisionEnter(c);
  }
  GameObject* LineObject() const { return laser->LaserLine.Get(); }
  GameObject* Marker() const { return laser->targetIndicator.Get(); }

  LaserController* laser = nullptr;
};

// Samples a single flight in the middle of its phases rather than at the moments they change, so
// the check does not hang on one exact step.
TEST_F(HellfireTest, FliesThroughDropIgnitionArcAndHoming) {
  Box("FarWall", {0, 10, 600}, {400, 400, 2});
  AimAt(camera->transform().position() + glm::vec3(0, 0, 100));
  runtime.RunFrame();
  FireLaserControl* h = Fire();
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->speed, 50.0f);
  // Five rounds less the one fired gives 4.
  EXPECT_EQ(h->id, 4) << "the ammunition count after the shot";
  struct Step {
    float at;  // seconds after launch
    MissileState state;
  };
  const Step steps[] = {{0.2f, MissileState::Drop},
                        {0.5f, MissileState::Ignition},
                        {1.0f, MissileState::Arc},
                        {2.1f, MissileState::Homing}};
  float elapsed = 0.0f;
  for (const Step& s : steps) {
    // The times count from launch, so just the difference is run: 0.2, 0.3, 0.5 and then 1.1
    // seconds.
    RunSeconds(s.at - elapsed);
    elapsed = s.at;
    SCOPED_TRACE(s.at);
    ASSERT_EQ(h->currentState, s.state);
    const glm::vec3 v = Velocity(h);
    switch (s.state) {
      case MissileState::Drop:
        // While dropping it sinks at a steady 2 units per second, with no forward speed yet.
        EXPECT_NEAR(glm::distance(v, glm::vec3(0, -2, 0)), 0.0f, 1e-4f);
        EXPECT_FALSE(h->backFireLight->activeSelf()) << "no engine while it drops";
        break;
      case MissileState::Ignition:
        // Ignition gives 15 units per second along the nose, with 0.5 of sinking left over from
        // the drop.
        EXPECT_NEAR(glm::distance(v, Forward(h) * 15.0f + glm::vec3(0, -0.5f, 0)), 0.0f, 1e-3f);
        EXPECT_TRUE(h->backFireLight->activeSelf());
        EXPECT_TRUE(h->launcherEffect->activeSelf());
        break;
      default:
        // Arc and homing share this check; speeds from 49.4 to 50.6 pass.
        EXPECT_NEAR(glm::length(v), 50.0f, 0.6f) << "the arc's lift comes on top of the speed";
        break;
    }
  }
}

// Follows a complete shot from the gun to the kill report, with the ground and truck struck
// through real physics.
TEST_F(HellfireTest, StrikesThePointUnderTheAimAndReportsAHeavyWeaponKill) {
  Box("Ground", {0, -1, 0}, {400, 2, 400}, "ground");
  const glm::vec3 at(0, 1, 0);
  Enemy* truckUnit = AddEnemy(EnemyType::TruckSoldier, at, 100.0f);
  truckUnit->GetComponent<platform::BoxCollider>()->SetSize({4, 2, 6});
  // The kill may destroy the truck, so it is held by a handle that turns null instead of a pointer
  // that would dangle. The check below accepts either outcome.
  const platform::Handle<Enemy> truck(truckUnit);
  AimAt(at);
  runtime.RunFrame();
  FireLaserControl* h = Fire();
  ASSERT_NE(h, nullptr);
  RunSeconds(4.0f);
  ASSERT_TRUE(h->hasExploded);
  EXPECT_LT(glm::distance(h->transform().position(), at), 3.5f);
  EXPECT_TRUE(truck.Get() == nullptr || truck->killed);
  EXPECT_EQ(missions->M02, 1);
  EXPECT_EQ(missions->M16, 1) << "a troop truck at full health killed by the heavy weapon";
  // The shot's key is H followed by the hellfire's id, here 4 after one of five rounds.
  EXPECT_EQ(missions->singleShotKilledIds.count("H4"), 1u);
  EXPECT_EQ(weapons->hits[2], 1);
  EXPECT_EQ(laser->activeMissile.Get(), nullptr) << "the laser is free again";
  // The laser is released at the strike, but the beam object is checked after one more frame, in
  // which the laser switches it off.
  runtime.RunFrame();
  EXPECT_FALSE(LineObject()->activeSelf());
}

TEST_F(HellfireTest, MovingTheAimSteersTheHomingHellfireAtMostItsTurningRate) {
  AimAt(camera->transform().position() + glm::vec3(0, 0, 100));
  runtime.RunFrame();
  FireLaserControl* h = Fire();
  ASSERT_NE(h, nullptr);
  RunSeconds(2.1f);
  ASSERT_EQ(h->currentState, MissileState::Homing);
  AimAt(camera->transform().position() + glm::vec3(100, 0, 0));  // a quarter turn
  runtime.RunFrame();  // the laser moves its point at the end of the frame
  // 150 degrees per second over a step of 0.02 seconds allows 3 degrees. Ten steps turn at most 30
  // of the 90 degrees asked for, so the hellfire stays off course throughout and the total must
  // exceed 24.
  const float maxStep = 150.0f * 0.02f;
  float turned = 0.0f;
  for (int i = 0; i < 10; ++i) {
    const glm::vec3 before = Forward(h);
    runtime.RunFrame();
    const float step = platform::Angle(before, Forward(h));
    EXPECT_LE(step, maxStep + 0.01f) << "frame " << i;
    turned += step;
  }
  // The turn limit holds for the whole rotation, of which the nose's swing is the most part.
  EXPECT_GT(turned, 0.8f * 10 * maxStep) << "turns about as fast as it may while off course";
  // A dot product of 0.999 leaves about 2.6 degrees between the velocity and the nose.
  EXPECT_GT(glm::dot(glm::normalize(Velocity(h)), Forward(h)), 0.999f) << "flies along its nose";
}

TEST_F(HellfireTest, TheBeamEndsOnTheSurfaceItHitsOrAtFullRange) {
  // The wall is 2 thick around z = 0, so the face towards the camera lies at z = -1.
  Box("Wall", {0, 10, 0}, {40, 40, 2});
  Box("Zone", {0, 10, -20}, {10, 10, 10})
      ->GetComponent<platform::BoxCollider>()
      ->SetIsTrigger(true);  // a volume on the way, not a surface
  AimAt({0, 10, 0});
  runtime.RunFrame();
  EXPECT_FALSE(LineObject()->activeSelf()) << "no beam without a hellfire";
  EXPECT_FALSE(Marker()->activeSelf());

  FireLaserControl* h = Fire();
  ASSERT_NE(h, nullptr);
  runtime.RunFrame();
  auto* line = LineObject()->GetComponent<platform::LineRenderer>();
  ASSERT_TRUE(LineObject()->activeSelf());
  ASSERT_EQ(line->positionCount(), 2);
  // The guidance point lies on the face itself, while the drawn end of the beam and the marker
  // stand 0.01 in front of it, at z = -1.01.
  EXPECT_NEAR(glm::distance(h->laserTargetPosition, glm::vec3(0, 10, -1)), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(line->GetPosition(1), glm::vec3(0, 10, -1.01f)), 0.0f, 1e-3f);
  ASSERT_TRUE(Marker()->activeSelf());
  EXPECT_NEAR(glm::distance(Marker()->transform().position(), line->GetPosition(1)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(Marker()->transform().up(), glm::vec3(0, 0, -1)), 0.0f, 1e-3f)
      << "the marker lies flat on the surface";
  const glm::vec3 lineStart =
      LineObject()->transform().position() + laser->transform().forward() * 0.2f;
  EXPECT_NEAR(glm::distance(line->GetPosition(0), lineStart), 0.0f, 1e-4f);

  const glm::vec3 up = glm::normalize(glm::vec3(0, 1, 1));
  // The aim point is 10 units away but gives just a direction. With nothing to hit, the beam runs
  // on to 500 units, about 354 up and 354 forward from the camera.
  AimAt(camera->transform().position() + up * 10.0f);  // into the empty sky
  runtime.RunFrame();
  const glm::vec3 far = camera->transform().position() + up * 500.0f;
  EXPECT_NEAR(glm::distance(h->laserTargetPosition, far), 0.0f, 1e-2f);
  EXPECT_NEAR(glm::distance(line->GetPosition(1), far), 0.0f, 1e-2f);
  EXPECT_TRUE(LineObject()->activeSelf());
  EXPECT_FALSE(Marker()->activeSelf()) << "nothing to mark";
}

// The laser guides the newest hellfire; an older one ending its flight must not take the
// guidance away from it.
TEST_F(HellfireTest, AnOlderHellfireEndingLeavesTheLaserWithTheNewerOne) {
  // The rock lies far below the line of flight; it merely serves as the object named in the
  // contacts made by Strike.
  GameObject* rock = Box("Rock", {0, -50, 0}, {1, 1, 1}, "ground");
  AimAt(camera->transform().position() + glm::vec3(0, 0, 100));
  runtime.RunFrame();
  struct Case {
    const char* what;
    // Both endings share this signature so that one loop can run them; the second has no use for
    // the rock.
    void (*end)(FireLaserControl*, GameObject*);
  };
  const Case cases[] = {
      {"strikes", [](FireLaserControl* h, GameObject* other) { Strike(h, other); }},
      {"goes back to the pool unexploded",
       [](FireLaserControl* h, GameObject*) { PoolManager::Instance()->Return(&h->gameObject()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FireLaserControl* older = Fire();
    runtime.RunFrame();
    FireLaserControl* newer = Fire();
    ASSERT_NE(older, newer);
    EXPECT_EQ(laser->activeMissile.Get(), newer) << "the newest is guided";
    // The guidance is checked straight after the older one ends and the beam after a further
    // frame, since the laser updates it per frame.
    c.end(older, rock);
    EXPECT_EQ(laser->activeMissile.Get(), newer);
    runtime.RunFrame();
    EXPECT_TRUE(LineObject()->activeSelf()) << "the beam stays on for the newer hellfire";
    // Ending the newer one as well frees the laser, so the next case starts with nothing guided.
    Strike(newer, rock);
    EXPECT_EQ(laser->activeMissile.Get(), nullptr);
    runtime.RunFrame();
    EXPECT_FALSE(LineObject()->activeSelf());
  }
}

TEST_F(HellfireTest, OneBlastReportsEachSoldierItKillsButNotTheAlreadyDead) {
  AimAt(camera->transform().position() + glm::vec3(0, 0, 100));
  runtime.RunFrame();
  FireLaserControl* h = Fire();
  ASSERT_NE(h, nullptr);
  // The plain damage of 10 leaves a soldier with 50 health alive; with the extra 100 he dies. The
  // constant falloff takes distance out of the sum.
  h->maxDamage = 10.0f;
  h->extraSoliderDamage = 100.0f;  // only the soldiers' extra damage can kill them
  h->falloffCurve = platform::AnimationCurve::Constant(0, 1, 1.0f);
  const glm::vec3 at(0, 0, 200);
  std::vector<Enemy*> soldiers;
  for (float x : {-1.5f, 1.5f}) {
    Enemy* s = AddEnemy(EnemyType::Soldier, at + glm::vec3(x, 0, 0), 50.0f);
    s->soldier = true;
    soldiers.push_back(s);
  }
  // Stands as close to the blast as the other two but starts at zero health, so a report for it
  // would raise the count to 3.
  Enemy* dead = AddEnemy(EnemyType::Soldier, at + glm::vec3(0, 0, 1.5f), 0.0f);
  dead->soldier = true;
  runtime.RunFrame();
  h->Explode(at, &soldiers[0]->gameObject(), false);
  EXPECT_EQ(missions->M02, 2) << "two kills, the dead one not counted again";
  EXPECT_EQ(missions->killsByKind[static_cast<size_t>(EnemyType::Soldier)], 2);
  EXPECT_EQ(missions->M04, 1) << "the second kill shares the shot's id";
  EXPECT_EQ(missions->singleShotKilledIds.count("H4"), 1u);
  // The second call must change nothing: the count stays at 2.
  h->Explode(at, &soldiers[0]->gameObject(), false);
  EXPECT_EQ(missions->M02, 2) << "a hellfire explodes once";
}

TEST_F(HellfireTest, WithoutEffectsTheBlastStillDamagesAndAMissStillEndsCleanly) {
  AimAt(camera->transform().position() + glm::vec3(0, 0, 100));
  runtime.RunFrame();
  FireLaserControl* miss = Fire();
  ASSERT_NE(miss, nullptr);
  miss->explodsEffects.clear();
  // The hellfire meets nothing on its way, so its return to the pool comes from its flight time
  // running out.
  RunSeconds(8.1f);  // its flight life runs out in the air
  EXPECT_FALSE(miss->gameObject().activeSelf()) << "back in the pool";
  EXPECT_EQ(laser->activeMissile.Get(), nullptr);

  // The tank is added after the miss, as it would otherwise stand in that hellfire's path.
  Enemy* tank = AddEnemy(EnemyType::Tank01, {0, 0, 200}, 1000.0f);
  runtime.RunFrame();
  FireLaserControl* hit = Fire();
  ASSERT_NE(hit, nullptr);
  // Cleared again for this shot, so the check holds whether the pool hands out the same object or
  // another.
  hit->explodsEffects.clear();
  hit->Explode({0, 0, 200}, &tank->gameObject(), false);
  EXPECT_LT(tank->hp, 1000.0f);
}

TEST_F(HellfireTest, WithoutADesignatorTheHellfireIsLoggedAndFliesStraight) {
  platform::Destroy(&laser->gameObject());
  // The destruction takes effect during this frame. From here on the fixture's laser pointer must
  // not be used, nor the helpers that read through it.
  runtime.RunFrame();
  ASSERT_EQ(LaserController::instance(), nullptr);
  const glm::vec3 aim = glm::normalize(glm::vec3(0.3f, 0.1f, 1.0f));
  AimAt(camera->transform().position() + aim * 100.0f);
  runtime.RunFrame();
  // The capture has to exist before the shot, because the warning is logged during it.
  platform::LogCapture log;
  const glm::vec3 launchAim = weapons->AimDirection();
  FireLaserControl* h = Fire();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "no LaserController"));
  RunSeconds(2.3f);
  ASSERT_EQ(h->currentState, MissileState::Homing);
  // The velocity at 2.3 seconds equals the aim at launch times 50, so neither drop nor arc leaves
  // a lasting deviation when there is no laser point to follow.
  EXPECT_NEAR(glm::distance(Velocity(h), launchAim * 50.0f), 0.0f, 0.05f);
}

}  // namespace
}  // namespace kestrel::testing
