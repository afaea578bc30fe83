#include "weapons/AreaDamage.h"

#include <gtest/gtest.h>

#include "tests/weapons/CombatFixture.h"

namespace kestrel::testing {
namespace {

class AreaDamageTest : public CombatFixture {
 protected:
  // The base constructor only loads templates and the gun table; the units' scene and the missions
  // pointer exist once Build has run.
  void SetUp() override { Build(); }
  // Explosion stores this curve's address, so the curve must outlive the struct it returns; a
  // local in the helper would leave a dangling pointer.
  platform::AnimationCurve curve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);

  AreaDamage Explosion(const glm::vec3& point, float maxDamage, int weapon = 1, char prefix = 'B',
                       int32_t id = 7) {
    AreaDamage e;
    e.point = point;
    e.radius = 8.0f;
    e.maxDamage = maxDamage;
    e.falloffCurve = &curve;
    e.weaponType = weapon;
    e.idPrefix = prefix;
    e.shotId = id;
    return e;
  }
};

TEST_F(AreaDamageTest, DamageFallsOffWithDistanceOverRadius) {
  // Each unit is a unit cube; its nearest point to the explosion is half a unit closer than its
  // centre.
  struct Case {
    float centreDistance;
    float expectedDamage;
  };
  const Case cases[] = {
      {0.0f, 100.0f},   // inside the unit: the full damage
      {4.5f, 50.0f},    // nearest point at half the radius: the ease-in-out gives 0.5
      {8.5f, 0.0f},     // nearest point on the edge of the radius: nothing
      {2.5f, 84.375f},  // a quarter of the radius: 1 - (3 x 0.25^2 - 2 x 0.25^3)
  };
  for (const Case& c : cases) {
    Enemy* e = AddEnemy(EnemyType::Tank01, {c.centreDistance, 0, 200}, 1000.0f);
    ApplyAreaDamage(Explosion({0, 0, 200}, 100.0f));
    EXPECT_NEAR(1000.0f - e->hp, c.expectedDamage, 0.01f) << c.centreDistance;
    platform::Destroy(&e->gameObject());
    runtime.RunFrame();
  }
}

TEST_F(AreaDamageTest, ExtrasByDamageClassAndTwoCollidersTwice) {
  Enemy* truck = AddEnemy(EnemyType::TruckSoldier, {0, 0, 0}, 1000.0f);
  truck->vehicles = true;
  truck->WheelVehicles = true;
  AreaDamage e = Explosion({0, 0, 0}, 100.0f);
  // The truck carries two matching flags, so both extras add to the full damage: 100 + 10 + 5 =
  // 115.
  e.extraVehiclesDamage = 10.0f;
  e.extraWheelVehiclesDamage = 5.0f;
  e.extraTrackedVehiclesDamage = 1000.0f;  // not a tracked vehicle
  ApplyAreaDamage(e);
  EXPECT_FLOAT_EQ(truck->hp, 1000.0f - 115.0f);

  Enemy* tank = AddEnemy(EnemyType::Tank02, {0, 0, 100}, 1000.0f);
  tank->gameObject().AddComponent<platform::BoxCollider>()->SetCenter({0, 0.5f, 0});
  // Damage is dealt per collider, not per unit: two colliders at 100 take 1000 down to 800, and
  // damaged counts 2 for one tank.
  const AreaDamageResult r = ApplyAreaDamage(Explosion({0, 0, 100}, 100.0f));
  EXPECT_FLOAT_EQ(tank->hp, 800.0f) << "each collider in range takes its share";
  EXPECT_EQ(r.damaged, 2);
  // Triggers are not victims.
  Enemy* ghost = AddEnemy(EnemyType::Tank02, {0, 0, 300}, 1000.0f);
  ghost->GetComponent<platform::BoxCollider>()->SetIsTrigger(true);
  ApplyAreaDamage(Explosion({0, 0, 300}, 100.0f));
  EXPECT_FLOAT_EQ(ghost->hp, 1000.0f);
}

TEST_F(AreaDamageTest, AKillIsReportedOnceWithWeaponKindAndShotId) {
  Enemy* soldier = AddEnemy(EnemyType::Soldier, {0, 0, 0}, 50.0f);
  EXPECT_EQ(ApplyAreaDamage(Explosion({0, 0, 0}, 100.0f, 1, 'B', 42)).kills, 1);
  EXPECT_TRUE(soldier->killed) << "checkDie ran";
  EXPECT_EQ(missions->M02, 1);
  EXPECT_EQ(missions->M03, 1) << "a soldier killed by a bullet";
  EXPECT_EQ(missions->singleShotKilledIds.count("B42"), 1u);
  // A second explosion on the same dead unit reports nothing more.
  EXPECT_EQ(ApplyAreaDamage(Explosion({0, 0, 0}, 100.0f, 1, 'B', 41)).kills, 0);
  EXPECT_EQ(missions->M02, 1);
  EXPECT_EQ(missions->M04, 0);
}

TEST_F(AreaDamageTest, TwoKillsByOneRocketRaiseM04Once) {
  // The near faces are 1 unit from the blast, an eighth of the radius. The curve gives about 0.957
  // there, so each soldier takes about 478 of the 500, far more than its 100 hp.
  AddEnemy(EnemyType::Soldier, {-1.5f, 0, 0}, 100.0f);
  AddEnemy(EnemyType::Soldier, {1.5f, 0, 0}, 100.0f);
  const AreaDamageResult r = ApplyAreaDamage(Explosion({0, 0, 0}, 500.0f, 2, 'M', 12));
  EXPECT_EQ(r.kills, 2);
  EXPECT_EQ(missions->M02, 2);
  EXPECT_EQ(missions->M04, 1) << "the same id \"M12\" registered twice";
  EXPECT_EQ(missions->M05, 2) << "both at full health";
  EXPECT_EQ(missions->M07, 2);
  EXPECT_EQ(missions->M09, 2);
  EXPECT_EQ(missions->singleShotKilledIds.count("M12"), 1u);
}

TEST_F(AreaDamageTest, KnockBackOnlyWhenAsked) {
  // The unit stands on the +x side, so a push away from the origin shows as positive x velocity.
  // The call without knock-back comes first, while the body is still at rest.
  Enemy* a = AddEnemy(EnemyType::Tank01, {2, 0, 0}, 1000.0f, /*body=*/true);
  AreaDamage e = Explosion({0, 0, 0}, 10.0f);
  e.knockBack = false;
  ApplyAreaDamage(e);
  EXPECT_EQ(a->GetComponent<platform::Rigidbody>()->velocity(), glm::vec3(0.0f));
  e.knockBack = true;
  ApplyAreaDamage(e);
  EXPECT_GT(a->GetComponent<platform::Rigidbody>()->velocity().x, 0.0f) << "pushed away";
}

TEST_F(AreaDamageTest, OneBlastPushesTheNearerBodyHarderByTheFalloff) {
  // Nearest points at a quarter and at half of the radius, on either side of the blast. The
  // impulse is 600 x falloff, and the explosion force itself fades linearly over the radius:
  // 600 x 0.84375 x 0.75 and 600 x 0.5 x 0.5 on bodies of mass 1.
  Enemy* near = AddEnemy(EnemyType::Tank01, {2.5f, 0, 0}, 1000.0f, /*body=*/true);
  Enemy* far = AddEnemy(EnemyType::Tank01, {-4.5f, 0, 0}, 1000.0f, /*body=*/true);
  ApplyAreaDamage(Explosion({0, 0, 0}, 10.0f));
  const glm::vec3 vNear = near->GetComponent<platform::Rigidbody>()->velocity();
  const glm::vec3 vFar = far->GetComponent<platform::Rigidbody>()->velocity();
  EXPECT_NEAR(vNear.x, 379.6875f, 0.01f);
  EXPECT_NEAR(vFar.x, -150.0f, 0.01f);
  EXPECT_NEAR(vNear.y, 0.0f, 1e-4f);
  EXPECT_NEAR(vFar.y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kestrel::testing
