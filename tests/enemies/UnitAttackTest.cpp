#include <cmath>
#include <string>
#include <vector>

#include "enemies/DrivenVehicle.h"
#include "enemies/Enemy.h"
#include "enemies/SSMS.h"
#include "enemies/VehicleController.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Time.h"
#include "tests/enemies/EnemyFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

enum class Harm { Bullets, FollowUps, Missile, Explosion };

struct AttackCase {
  const char* unit;
  float height;    // of the path
  float from, to;  // z of the path's first and last (shooting) point; the friendly is at 0
  Harm harm;
  float seconds;  // to do its harm once the attack began
};

std::string CaseName(const ::testing::TestParamInfo<AttackCase>& info) {
  return info.param.unit;
}

class UnitAttack : public EnemyFixture, public ::testing::WithParamInterface<AttackCase> {};

// Every kind walks its path, begins its attack on reaching the shooting point (not before), and
// then hurts the friendly unit the way its kind does.
TEST_P(UnitAttack, StartsAtTheShootingPointAndHitsTheFriendlyUnit) {
  const AttackCase& c = GetParam();
  Build();
  std::vector<glm::vec3> points = {{0, c.height, c.from}, {0, c.height, c.to}};
  // A ship stops aiming at the end of its path, so its shooting point comes before the end.
  if (std::string(c.unit) == "Ship")
    points.push_back({0, c.height, c.to - 4.0f});
  GameObject* path = Path("Road", points);
  EnemyItem item = Item(c.unit, path, 1);
  if (c.harm == Harm::FollowUps) {
    // Three units out of the back, each to its own spot beside the stopped carrier.
    for (int i = 0; i < 3; ++i) {
      const float x = -3.0f + 3.0f * static_cast<float>(i);
      GameObject* drop =
          Path("Drop" + std::to_string(i), {{x, c.height, c.to + 4.0f}, {x, 0.0f, c.to - 2.0f}});
      item.Secend.push_back(Item("Soldier", drop, 1, 0.5f));
    }
  }
  AddWave(1, {item});
  runtime.RunFrame();
  Enemy* unit = Spawn(1, 0);
  ASSERT_NE(unit, nullptr);
  const platform::Handle<Enemy> handle(unit);
  const glm::vec3 shootingPoint(0, c.height, c.to);

  // Path walkers begin on the point; a missile truck as soon as it is within its trigger
  // distance of it; other driven units once their driver has stopped them within its reach.
  float near = std::string(c.unit) == "TruckSSMS" ? 3.0f : 0.5f;
  if (const auto* driver = unit->GetComponent<VehicleController>())
    near = std::max(near, driver->waypointReachDistance + 0.5f);
  glm::vec3 startedAt(1e9f);
  ASSERT_TRUE(RunUntil(
      [&] {
        Enemy* e = handle.Get();
        if (e != nullptr && !e->hasStartedShooting)
          startedAt = e->transform().position();
        return e == nullptr || e->hasStartedShooting;
      },
      30.0f));
  EXPECT_LE(glm::distance(startedAt, shootingPoint), near)
      << "the attack began away from the shooting point";

  switch (c.harm) {
    case Harm::Bullets:
    case Harm::FollowUps:
    case Harm::Missile:
      EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 1000.0f) << "harm came before the attack";
      EXPECT_TRUE(RunUntil([&] { return level->friendlyCurrentHp < 1000.0f; }, c.seconds))
          << "the friendly unit was never hit";
      break;
    case Harm::Explosion:
      runtime.RunFrame();
      EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 1000.0f - 3000.0f);
      EXPECT_EQ(handle.Get(), nullptr) << "it blows itself up";
      EXPECT_EQ(Wave(1)->removedCount, 1) << "off its wave, not killed";
      EXPECT_TRUE(level->enemyDieIcon.empty());
      break;
  }
  if (c.harm == Harm::FollowUps) {
    ASSERT_TRUE(RunUntil([&] { return Units().size() == 4; }, 3.0f));
    int released = 0;
    for (Enemy* e : Units()) {
      if (e == handle.Get())
        continue;
      ++released;
      EXPECT_FALSE(e->orginal);
      EXPECT_EQ(e->waveId, 1);
      EXPECT_EQ(e->enemyType, EnemyType::Soldier);
    }
    EXPECT_EQ(released, 3);
  }
  if (c.harm == Harm::Missile) {
    EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 1000.0f - 3000.0f);
  }
  if (c.harm == Harm::Bullets && handle.Get() != nullptr) {
    const float afterFirst = level->friendlyCurrentHp;
    RunSeconds(3.0f);
    EXPECT_LT(level->friendlyCurrentHp, afterFirst) << "it stopped firing";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKind, UnitAttack,
    ::testing::Values(AttackCase{"Soldier", 0, 24, 14, Harm::Bullets, 3},
                      AttackCase{"Gunship", 8, 40, 16, Harm::Bullets, 4},
                      AttackCase{"Tank01", 0, 30, 16, Harm::Bullets, 6},
                      AttackCase{"Tank02", 0, 30, 16, Harm::Bullets, 6},
                      AttackCase{"Tank03", 0, 30, 16, Harm::Bullets, 6},
                      AttackCase{"Tank04", 0, 30, 16, Harm::Bullets, 6},
                      AttackCase{"Boat", 0, 30, 16, Harm::Bullets, 4},
                      AttackCase{"Ship", 0, 50, 30, Harm::Bullets, 8},
                      AttackCase{"QuadCopter", 6, 30, 14, Harm::Bullets, 4},
                      AttackCase{"Drons", 5, 30, 14, Harm::Bullets, 4},
                      AttackCase{"TruckSoldier", 0, 40, 18, Harm::FollowUps, 8},
                      AttackCase{"HelicopterCarryer", 6, 40, 18, Harm::FollowUps, 8},
                      AttackCase{"TruckSSMS", 0, 40, 26, Harm::Missile, 16},
                      AttackCase{"TruckFuel", 0, 30, 8, Harm::Explosion, 0},
                      AttackCase{"Torpidor", 0, 30, 8, Harm::Explosion, 0}),
    CaseName);

// A controller that moves its unit along the waypoints itself, as the vehicle driving does.
class TestDriver : public platform::Component, public DrivenVehicle {
 public:
  std::vector<platform::Handle<GameObject>> points;
  size_t next = 0;
  float speed = 8.0f;
  void SetWaypoints(std::span<const platform::Handle<GameObject>> p) override {
    points.assign(p.begin(), p.end());
  }
  void Update() override {
    if (next >= points.size())
      return;
    GameObject* target = points[next].Get();
    if (target == nullptr)
      return;
    const glm::vec3 to = target->transform().position();
    transform().SetPosition(
        platform::MoveTowards(transform().position(), to, speed * platform::Time::deltaTime()));
    if (glm::distance(transform().position(), to) < 0.01f)
      ++next;
  }
};

// A small drone driven by a controller fires like a gunship (from its own muzzle, first after
// a second, once it is within the trigger distance); walking its own path, like a soldier.
TEST_F(EnemyFixture, DroneFiresLikeAGunshipWhenDrivenAndLikeASoldierWhenWalking) {
  Build();
  GameObject* driven = Path("Driven", {{-10, 5, 30}, {-10, 5, 14}, {-10, 5, 4}});
  GameObject* walking = Path("Walking", {{10, 5, 30}, {10, 5, 14}});
  AddWave(1, {Item("Drons", driven, 1), Item("Drons", walking, 1)});
  runtime.RunFrame();
  platform::GameObject* d = level->SpawnEnemy(Wave(1)->enemyItems[0], true, 1);
  auto* driver = d->AddComponent<TestDriver>();
  Enemy* drivenUnit = d->GetComponent<Enemy>();
  Enemy* walkingUnit = Spawn(1, 1);
  runtime.RunFrame();
  EXPECT_FALSE(drivenUnit->activeStaticMove);
  EXPECT_EQ(driver->points.size(), 3u);
  GameObject* ownMuzzle = drivenUnit->gunStartPos.Get();

  ASSERT_TRUE(RunUntil([&] { return drivenUnit->hasStartedShooting; }, 10.0f));
  // Started on the way, within the trigger distance of the point, not on it.
  const float d1 = glm::distance(drivenUnit->transform().position(), glm::vec3(-10, 5, 14));
  EXPECT_LE(d1, drivenUnit->shootTriggerDistance);
  EXPECT_GT(d1, 0.5f);
  EXPECT_EQ(drivenUnit->gunStartPos.Get(), ownMuzzle);

  ASSERT_TRUE(RunUntil([&] { return walkingUnit->hasStartedShooting; }, 10.0f));
  EXPECT_EQ(walkingUnit->gunStartPos.Get(), walkingUnit->gunMachine.Get());
}

// A wheeled driver may stop further from the last point than the unit's own trigger distance
// (2): a route ending on the shooting point still starts the attack there, and only then. (A
// boat, which has no driver of its own, stands in for the driven kinds.)
class ParkedDriver : public platform::Component, public DrivenVehicle {
 public:
  bool arrived = false;
  void SetWaypoints(std::span<const platform::Handle<GameObject>>) override {}
  bool HasArrived() const override { return arrived; }
};

TEST_F(EnemyFixture, ADriverStoppedAtTheEndOfARouteOnTheShootingPointStartsTheAttack) {
  Build();
  GameObject* ends = Path("EndsThere", {{-10, 0, 60}, {-10, 0, 30}});
  GameObject* passes = Path("PassesIt", {{10, 0, 60}, {10, 0, 30}, {10, 0, 10}});
  AddWave(1, {Item("Boat", ends, 1), Item("Boat", passes, 1)});
  runtime.RunFrame();
  Enemy* units[2];
  ParkedDriver* drivers[2];
  for (int i = 0; i < 2; ++i) {
    GameObject* go = level->SpawnEnemy(Wave(1)->enemyItems[i], true, 1);
    drivers[i] = go->AddComponent<ParkedDriver>();
    units[i] = go->GetComponent<Enemy>();
  }
  runtime.RunFrame();
  for (int i = 0; i < 2; ++i) {
    // 4 short of the shooting point, where the driver's brakes hold it.
    units[i]->transform().SetPosition({i == 0 ? -10.0f : 10.0f, 0, 34});
    ASSERT_FALSE(units[i]->activeStaticMove);
  }
  RunSeconds(0.5f);
  EXPECT_FALSE(units[0]->hasStartedShooting) << "still driving";
  drivers[0]->arrived = drivers[1]->arrived = true;
  RunSeconds(0.5f);
  EXPECT_TRUE(units[0]->hasStartedShooting);
  EXPECT_FALSE(units[1]->hasStartedShooting) << "its route goes on past the point";
}

}  // namespace
}  // namespace kestrel::testing
