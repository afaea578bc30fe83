#include <cmath>
#include <set>
#include <string>

#include "enemies/EnemyBulletHandler.h"
#include "enemies/FreezRotation.h"
#include "enemies/HelicopterBullet.h"
#include "enemies/HiddenSSMS.h"
#include "enemies/SSMS.h"
#include "enemies/TankTurretController.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "tests/enemies/EnemyFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;

// An enemy bullet hurts the friendly unit once, whatever else it touches, and only while the
// friendly unit still has hit points.
TEST_F(EnemyFixture, EnemyBulletHurtsTheFriendlyUnitOnce) {
  Build();
  runtime.RunFrame();
  // A second part of the friendly unit in the bullet's way, and a wall before it.
  GameObject* second = platform::CreateObject("Turret", &friendly->transform());
  second->transform().SetLocalPosition(glm::vec3(0, 1.5f, 3.0f));
  second->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(1.0f));
  GameObject* wall = platform::CreateObject("Wall");
  wall->transform().SetPosition(glm::vec3(0, 1.5f, 8.0f));
  wall->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(4, 4, 0.5f));

  GameObject* bullet = platform::Instantiate("EnemyBullet", glm::vec3(0, 1.5f, 15),
                                             platform::LookRotation({0, 0, -1}));
  bullet->GetComponent<EnemyBulletHandler>()->damage = 7.0f;
  bullet->GetComponent<platform::Rigidbody>()->SetVelocity(glm::vec3(0, 0, -40));
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 993.0f)
      << "through the wall, the trigger zone, the turret and the body";

  level->friendlyCurrentHp = 0.0f;
  GameObject* late = platform::Instantiate("EnemyBullet", glm::vec3(0, 1.5f, 15),
                                           platform::LookRotation({0, 0, -1}));
  late->GetComponent<EnemyBulletHandler>()->damage = 7.0f;
  late->GetComponent<platform::Rigidbody>()->SetVelocity(glm::vec3(0, 0, -40));
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 0.0f);
}

// A missile truck holds still (its body kinematic) and launches; the missile climbs along its
// launch direction for its ascent time, then turns and flies at the friendly unit, and explodes
// once there: 3000 points off, the trail hidden, the explosion shown, gone 2 seconds later.
TEST_F(EnemyFixture, SeekingMissileClimbsThenHitsTheFriendlyUnit) {
  Build();
  GameObject* road = Path("Road", {{0, 0, 40}, {0, 0, 30}});
  AddWave(1, {Item("TruckSSMS", road, 1)});
  runtime.RunFrame();
  Enemy* truck = Spawn(1, 0);
  truck->firstDelayTime = 0.5f;
  ASSERT_TRUE(RunUntil([&] { return platform::FindObjectOfType<SSMS>() != nullptr; }, 10.0f));
  runtime.RunFrame();
  SSMS* missile = platform::FindObjectOfType<SSMS>();
  const Handle<SSMS> handle(missile);
  EXPECT_EQ(missile->target.Get(), friendly);
  EXPECT_TRUE(truck->GetComponent<platform::Rigidbody>()->isKinematic());
  const glm::vec3 launch = missile->transform().position();

  RunSeconds(missile->ascentDuration * 0.8f);
  EXPECT_FALSE(missile->isSeeking);
  EXPECT_GT(missile->transform().position().y, launch.y + 2.0f) << "it climbs first";

  ASSERT_TRUE(RunUntil([&] { return handle.Get() == nullptr || handle.Get()->expoled; }, 8.0f));
  ASSERT_NE(handle.Get(), nullptr) << "it stays for its explosion";
  EXPECT_TRUE(missile->isSeeking);
  EXPECT_LT(glm::length(missile->transform().position()), 12.0f) << "it exploded at the friendly";
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, -2000.0f);
  EXPECT_TRUE(level->gameFinished);
  EXPECT_TRUE(missile->exploadEffect.Get()->activeSelf());
  EXPECT_FALSE(missile->trail.Get()->activeSelf());
  RunSeconds(2.1f);
  EXPECT_EQ(handle.Get(), nullptr);
}

// The launch flash goes off once, against a missile truck only, and then removes itself.
TEST_F(EnemyFixture, LaunchFlashGoesOffOnceAgainstItsTruck) {
  Build();
  runtime.RunFrame();
  auto flashAt = [](const glm::vec3& at) {
    GameObject* flash = platform::CreateObject("Flash");
    flash->transform().SetPosition(at);
    flash->AddComponent<platform::Rigidbody>()->SetIsKinematic(true);
    auto* sphere = flash->AddComponent<platform::SphereCollider>();
    sphere->SetIsTrigger(true);
    sphere->SetRadius(1.0f);
    flash->AddComponent<HiddenSSMS>()->StartExplosion = {"LaunchSmoke"};
    return Handle<GameObject>(flash);
  };
  platform::Instantiate("TruckSSMS", glm::vec3(0, 0, 40), glm::quat(1, 0, 0, 0));
  platform::Instantiate("Tank01", glm::vec3(30, 0, 40), glm::quat(1, 0, 0, 0));
  const Handle<GameObject> onTruck = flashAt(glm::vec3(0, 2, 40));
  const Handle<GameObject> onTank = flashAt(glm::vec3(30, 2, 40));
  RunSeconds(0.2f);
  EXPECT_EQ(onTruck.Get(), nullptr);
  EXPECT_NE(onTank.Get(), nullptr);
  EXPECT_EQ(CountNamed("LaunchSmoke"), 1);
}

// The support helicopter's bullet damages the enemy it flies into through SetHP and goes; one
// that strikes something else shows its impact and is switched off, hurting nobody.
TEST_F(EnemyFixture, HelicopterBulletHurtsEnemiesOnly) {
  Build();
  GameObject* road = Path("Road", {{0, 0, 40}, {0, 0, 39}});
  AddWave(1, {Item("Tank01", road, 1)});
  runtime.RunFrame();
  Enemy* tank = Spawn(1, 0);
  runtime.RunFrame();
  const float hp = tank->hp;

  auto shoot = [&](const glm::vec3& from, const glm::vec3& velocity, bool trigger) {
    GameObject* b = platform::CreateObject("HeliBullet");
    b->transform().SetPosition(from);
    auto* body = b->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(false);
    auto* sphere = b->AddComponent<platform::SphereCollider>();
    sphere->SetRadius(0.2f);
    sphere->SetIsTrigger(trigger);
    b->AddComponent<HelicopterBullet>();
    body->SetVelocity(velocity);
    return Handle<GameObject>(b);
  };
  const Handle<GameObject> hit = shoot(glm::vec3(0, 1, 50), glm::vec3(0, 0, -40), true);
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(tank->hp, hp - 25.0f);
  EXPECT_EQ(hit.Get(), nullptr);

  GameObject* rock = platform::CreateObject("Rock");
  rock->transform().SetPosition(glm::vec3(20, 1, 0));
  rock->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(2.0f));
  const Handle<GameObject> miss = shoot(glm::vec3(20, 1, 10), glm::vec3(0, 0, -40), false);
  RunSeconds(0.5f);
  ASSERT_NE(miss.Get(), nullptr);
  EXPECT_FALSE(miss.Get()->activeSelf());
  EXPECT_FLOAT_EQ(tank->hp, hp - 25.0f);
}

// The turret looks around within its range until the tank stops; then the hull tilts and
// settles and the turret comes back to the front.
TEST_F(EnemyFixture, TankTurretLooksAroundUntilTheTankStops) {
  Build();
  runtime.RunFrame();
  GameObject* tank = platform::Instantiate("Tank02", glm::vec3(0, 0, 200), glm::quat(1, 0, 0, 0));
  auto* turret = tank->GetComponent<TankTurretController>();
  platform::Transform& top = turret->turret.Get()->transform();
  platform::Transform& hull = turret->tankBody.Get()->transform();
  float widest = 0.0f;
  std::set<int> headings;
  for (int i = 0; i < 300; ++i) {
    runtime.RunFrame();
    float yaw = top.localEulerAngles().y;
    if (yaw > 180.0f)
      yaw -= 360.0f;
    widest = std::max(widest, std::fabs(yaw));
    headings.insert(static_cast<int>(std::lround(yaw)));
  }
  EXPECT_TRUE(turret->looking());
  EXPECT_LE(widest, turret->maxYRotation + 0.01f);
  EXPECT_GT(headings.size(), 5u) << "it keeps moving";

  turret->StopTank();
  EXPECT_FALSE(turret->looking());
  RunSeconds(0.25f);
  float tilt = hull.localEulerAngles().x;
  EXPECT_NEAR(tilt, turret->tiltAmount, 0.5f);
  RunSeconds(1.5f);
  tilt = hull.localEulerAngles().x;
  EXPECT_NEAR(tilt > 180.0f ? tilt - 360.0f : tilt, 0.0f, 0.05f);
  float yaw = top.localEulerAngles().y;
  EXPECT_NEAR(yaw > 180.0f ? yaw - 360.0f : yaw, 0.0f, 0.05f);
  RunSeconds(3.0f);
  yaw = top.localEulerAngles().y;
  EXPECT_NEAR(yaw > 180.0f ? yaw - 360.0f : yaw, 0.0f, 0.05f) << "the look-around stopped";
}

// The roll lock clears the x angle after every frame's movement and keeps y and z.
TEST_F(EnemyFixture, RollLockKeepsFlyersLevel) {
  Build();
  runtime.RunFrame();
  GameObject* flyer = platform::CreateObject("Flyer");
  flyer->AddComponent<FreezRotation>();
  flyer->transform().SetEulerAngles(glm::vec3(30, 40, 10));
  runtime.RunFrame();
  const glm::vec3 e = flyer->transform().eulerAngles();
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 40.0f, 1e-3f);
  EXPECT_NEAR(e.z, 10.0f, 1e-3f);
}

// The lock keeps the angles of the rotation it saw last; after a turn, a frame without one and
// a turn back, it must level the unit exactly as working the angles out afresh would.
TEST_F(EnemyFixture, RollLockLevelsExactlyAfterEveryTurnOrNone) {
  Build();
  runtime.RunFrame();
  GameObject* flyer = platform::CreateObject("Flyer");
  flyer->AddComponent<FreezRotation>();
  platform::Transform& scratch = platform::CreateObject("Scratch")->transform();
  const glm::vec3 turns[] = {{30, 40, 10}, {30, 40, 10}, {0, 0, 0}, {5, 200, -20}, {30, 40, 10}};
  for (const glm::vec3& turn : turns) {
    // Turning to the same angles again reads back the same rotation, bit for bit.
    if (turn != glm::vec3(0.0f))
      flyer->transform().SetEulerAngles(turn);
    scratch.SetRotation(flyer->transform().rotation());
    const glm::vec3 e = scratch.eulerAngles();
    scratch.SetEulerAngles(glm::vec3(0.0f, e.y, e.z));
    runtime.RunFrame();
    const glm::quat got = flyer->transform().rotation();
    const glm::quat want = scratch.rotation();
    EXPECT_TRUE(got.x == want.x && got.y == want.y && got.z == want.z && got.w == want.w)
        << turn.x << " " << turn.y << " " << turn.z;
  }
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// A unit's timers and speeds are checked when its template loads: a fire interval of 0 would
// make a missile truck launch a missile every frame, a negative speed walk it backwards.
TEST_F(EnemyFixture, UnitTemplateWithBadTimesIsRefused) {
  struct Case {
    const char* field;
    double value;
    const char* problem;  // empty: accepted
  };
  const Case cases[] = {{"bulletShootingRateTime", 0.0, "must be more than 0"},
                        {"bulletShootingRateTime", -1.0, "must be more than 0"},
                        {"bulletShootingRateTime", 0.05, ""},
                        {"firstDelayTime", -2.0, "must not be negative"},
                        {"firstDelayTime", 0.0, ""},
                        {"moveSpeed", -3.0, "must not be negative"},
                        {"rotationSpeed", -1.0, "must not be negative"},
                        {"arriveDistance", -0.1, "must not be negative"},
                        {"shootTriggerDistance", -1.0, "must not be negative"},
                        {"rotationStartDistance", -1.0, "must not be negative"}};
  for (const Case& c : cases) {
    const platform::Json doc = {
        {"templates",
         {{{"name", "BadUnit"},
           {"components",
            {{{"type", "Enemy"},
              {"fields", {{"enemyType", "TruckSSMS"}, {c.field, c.value}}}}}}}}}};
    const platform::ContentErrors errors =
        platform::TemplateLibrary::Instance().LoadDocument(doc, "bad_units.json");
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    if (*c.problem == '\0') {
      EXPECT_TRUE(errors.empty()) << errors.front().ToString();
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              std::string("bad_units.json: templates[0].components[0].fields.") + c.field + ": " +
                  c.problem);
  }
}

}  // namespace
}  // namespace kestrel::testing
