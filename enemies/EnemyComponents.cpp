#include "enemies/EnemyComponents.h"

#include "enemies/DestroyedObj.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBulletHandler.h"
#include "enemies/FreezRotation.h"
#include "enemies/HelicopterBullet.h"
#include "enemies/HelicopterCombat.h"
#include "enemies/HiddenSSMS.h"
#include "enemies/SSMS.h"
#include "enemies/TankTurretController.h"
#include "platform/present/ParticleEffect.h"

namespace kestrel {

namespace {

std::vector<std::pair<std::string, EnemyType>> EnemyTypeNames() {
  std::vector<std::pair<std::string, EnemyType>> names;
  for (int32_t i = 0; i < kEnemyTypeCount; ++i) {
    const auto type = static_cast<EnemyType>(i);
    names.emplace_back(std::string(EnemyTypeName(type)), type);
  }
  return names;
}

// Follow-up units authored on a unit template: paths name objects of the level, so a
// template's list carries templates and times only; the wave item's list (with paths) replaces
// it when it has entries.
platform::FieldBinding FollowUpsField() {
  platform::FieldBinding b;
  b.name = "enemyItems";
  b.typeName = "list of follow-up units";
  b.check = [](const platform::Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of {\"Obj\": template, \"StartTime\": seconds}";
    for (const auto& e : j) {
      if (!e.is_object() || !e.contains("Obj") || !e["Obj"].is_string())
        return "each follow-up needs \"Obj\", a template name";
      if (e.contains("StartTime") &&
          (!e["StartTime"].is_number() || e["StartTime"].get<float>() < 0))
        return "\"StartTime\" must be a time of 0 or more";
    }
    return "";
  };
  b.apply = [](platform::Component& c, const platform::Json& j,
               const platform::InstantiationContext& ctx) {
    auto& enemy = static_cast<Enemy&>(c);
    enemy.enemyItems.clear();
    for (const auto& e : j) {
      EnemyItem item;
      item.Obj = {e["Obj"].get<std::string>()};
      item.StartTime = e.value("StartTime", 0.0f);
      item.Id = e.value("Id", std::string());
      item.Path = ctx.ResolvePath(e.value("Path", std::string()));
      item.StartShootingPostion = ctx.ResolvePath(e.value("StartShootingPostion", std::string()));
      enemy.enemyItems.push_back(std::move(item));
    }
  };
  b.templateRefs = [](const platform::Json& j) {
    std::vector<std::string> refs;
    if (j.is_array()) {
      for (const auto& e : j) {
        if (e.is_object() && e.contains("Obj") && e["Obj"].is_string())
          refs.push_back(e["Obj"].get<std::string>());
      }
    }
    return refs;
  };
  return b;
}

// A unit's timer or speed, checked when its template loads: a fire interval of 0 would launch a
// missile every frame, a negative speed or distance would run its movement backwards.
platform::FieldBinding UnitNumber(std::string name, float Enemy::*member, bool positive) {
  platform::FieldBinding b;
  b.name = std::move(name);
  b.typeName = "number";
  b.check = [positive](const platform::Json& j) -> std::string {
    if (!j.is_number())
      return "expected a number";
    const double v = j.get<double>();
    if (positive && !(v > 0.0))
      return "must be more than 0";
    if (!positive && v < 0.0)
      return "must not be negative";
    return "";
  };
  b.apply = [member](platform::Component& c, const platform::Json& j,
                     const platform::InstantiationContext&) {
    static_cast<Enemy&>(c).*member = j.get<float>();
  };
  b.templateRefs = [](const platform::Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterEnemyComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  if (registry.Find("Enemy") != nullptr)
    return;
  registry.Register<Enemy>("Enemy")
      .Field("reward", &Enemy::reward)
      .Field("destroySfx", &Enemy::destroySfx)
      .Field("vehicles", &Enemy::vehicles)
      .Field("truckVehicles", &Enemy::truckVehicles)
      .Field("WheelVehicles", &Enemy::WheelVehicles)
      .Field("helicopter", &Enemy::helicopter)
      .Field("soldier", &Enemy::soldier)
      .Enum("enemyType", &Enemy::enemyType, EnemyTypeNames())
      .Field("hp", &Enemy::hp)
      .Field("damage", &Enemy::damage)
      .Custom(UnitNumber("moveSpeed", &Enemy::moveSpeed, false))
      .Custom(UnitNumber("rotationSpeed", &Enemy::rotationSpeed, false))
      .Field("uiIcon", &Enemy::uiIcon)
      .Field("gunMachine", &Enemy::gunMachine)
      .Field("gunShotLight", &Enemy::gunShotLight)
      .Field("gunStartPos", &Enemy::gunStartPos)
      .Field("bulletTemplate", &Enemy::bulletTemplate)
      .Custom(FollowUpsField())
      .Field("DestroyedObj_", &Enemy::DestroyedObj_)
      .Field("bulletSpeed", &Enemy::bulletSpeed)
      .Custom(UnitNumber("bulletShootingRateTime", &Enemy::bulletShootingRateTime, true))
      .Custom(UnitNumber("rotationStartDistance", &Enemy::rotationStartDistance, false))
      .Custom(UnitNumber("arriveDistance", &Enemy::arriveDistance, false))
      .Custom(UnitNumber("shootTriggerDistance", &Enemy::shootTriggerDistance, false))
      .Custom(UnitNumber("firstDelayTime", &Enemy::firstDelayTime, false));
  registry.Register<EnemyBulletHandler>("EnemyBulletHandler")
      .Field("damage", &EnemyBulletHandler::damage);
  registry.Register<SSMS>("SSMS")
      .Field("ascentDuration", &SSMS::ascentDuration)
      .Field("ascentSpeed", &SSMS::ascentSpeed)
      .Field("seekingSpeed", &SSMS::seekingSpeed)
      .Field("exploadEffect", &SSMS::exploadEffect)
      .Field("trail", &SSMS::trail);
  registry.Register<HiddenSSMS>("HiddenSSMS").Field("StartExplosion", &HiddenSSMS::StartExplosion);
  registry.Register<DestroyedObj>("DestroyedObj")
      .Field("explosionForce", &DestroyedObj::explosionForce)
      .Field("rediuse", &DestroyedObj::rediuse)
      .Field("upwardsModifier", &DestroyedObj::upwardsModifier)
      .Field("timerDestroy", &DestroyedObj::timerDestroy)
      .Field("objs", &DestroyedObj::objs);
  registry.Register<TankTurretController>("TankTurretController")
      .Field("turret", &TankTurretController::turret)
      .Field("maxYRotation", &TankTurretController::maxYRotation)
      .Field("rotationDuration", &TankTurretController::rotationDuration)
      .Field("pauseBetweenMoves", &TankTurretController::pauseBetweenMoves)
      .Field("tankBody", &TankTurretController::tankBody)
      .Field("tiltAmount", &TankTurretController::tiltAmount)
      .Field("tiltDuration", &TankTurretController::tiltDuration)
      .Field("tiltReturnDuration", &TankTurretController::tiltReturnDuration);
  registry.Register<FreezRotation>("FreezRotation");
  registry.Register<HelicopterBullet>("HelicopterBullet")
      .Field("damage", &HelicopterBullet::damage)
      .Field("enemyTag", &HelicopterBullet::enemyTag)
      .Field("hitAnything", &HelicopterBullet::hitAnything)
      .Field("impactEffectTemplate", &HelicopterBullet::impactEffectTemplate)
      .Field("impactEffectLifetime", &HelicopterBullet::impactEffectLifetime);
  RegisterHelicopterComponents();
}

}  // namespace kestrel
