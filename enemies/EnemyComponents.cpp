/*
 * Ties the key names used in unit templates to members of the enemy, vehicle, gun and bullet
 * components, so the registry can fill those members from JSON. Ordinary members use the
 * registry's `Field` or `Enum`; those with a range rule or a list shape get a hand-built
 * `FieldBinding` from the helpers. Such a binding carries three functions: check answers with an
 * error text or an empty string, apply writes to the component, and templateRefs names the
 * templates a value mentions. Apply reads the JSON without testing it again, so it counts on check
 * having accepted the value first.
 */
#include "enemies/EnemyComponents.h"

#include "enemies/DestroyedObj.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBulletHandler.h"
#include "enemies/EnemyHealth.h"
#include "enemies/FreezRotation.h"
#include "enemies/GunMovement.h"
#include "enemies/GunShooter.h"
#include "enemies/HelicopterBullet.h"
#include "enemies/HelicopterCombat.h"
#include "enemies/HiddenSSMS.h"
#include "enemies/RPGShooter.h"
#include "enemies/SSMS.h"
#include "enemies/SkidmarkSystem.h"
#include "enemies/SoldierSpawnerAndController.h"
#include "enemies/TankTurretController.h"
#include "enemies/VehicleController.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kestrel {

namespace {

// Builds the name-to-value table for the `enemyType` field by casting 0 up to kEnemyTypeCount - 1.
// This needs the enum values to run from 0 without gaps: a gap would be cast to a value with no
// enumerator, and a type at or past the count would get no name that a template could use.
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
  // An empty string means the value is accepted; any other text is the reason for refusing it. The
  // first bad entry ends the walk, so one message is reported at a time. An empty list passes.
  b.check = [](const platform::Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of {\"Obj\": template, \"StartTime\": seconds}";
    for (const auto& e : j) {
      // The order of these tests matters: `e["Obj"]` is looked up after the entry is known to be
      // an object that has the key, since a const lookup cannot add a missing one.
      if (!e.is_object() || !e.contains("Obj") || !e["Obj"].is_string())
        return "each follow-up needs \"Obj\", a template name";
      // StartTime is optional. Leaving it out passes, as do 0 and 2.5, while -1 or the text "2" is
      // refused.
      if (e.contains("StartTime") &&
          (!e["StartTime"].is_number() || e["StartTime"].get<float>() < 0))
        return "\"StartTime\" must be a time of 0 or more";
    }
    return "";
  };
  b.apply = [](platform::Component& c, const platform::Json& j,
               const platform::InstantiationContext& ctx) {
    // The cast is unchecked, so this binding may be registered on Enemy and on no other component.
    auto& enemy = static_cast<Enemy&>(c);
    // Emptying the list first makes the authored entries replace what the unit held; applying the
    // same value twice does not double its follow-ups.
    enemy.enemyItems.clear();
    for (const auto& e : j) {
      EnemyItem item;
      item.Obj = {e["Obj"].get<std::string>()};
      // An entry without StartTime gets 0, the lowest time that check accepts.
      item.StartTime = e.value("StartTime", 0.0f);
      item.Id = e.value("Id", std::string());
      // Both paths go through the instantiation context, because a path is text in the data while
      // the item holds what it resolves to for this particular instance.
      item.Path = ctx.ResolvePath(e.value("Path", std::string()));
      item.StartShootingPostion = ctx.ResolvePath(e.value("StartShootingPostion", std::string()));
      enemy.enemyItems.push_back(std::move(item));
    }
  };
  // Repeats the shape tests instead of counting on check, so a malformed value yields fewer names
  // rather than a failed lookup. Names are not made unique: two follow-ups built from the same
  // template list it twice.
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
  // `positive` is captured by value because the lambda outlives this call. With it set, 0 is
  // refused and 0.3 passes; without it, 0 passes and -1 is refused.
  b.check = [positive](const platform::Json& j) -> std::string {
    if (!j.is_number())
      return "expected a number";
    const double v = j.get<double>();
    // Written as a negated comparison so that a value which compares false with everything, such
    // as NaN, is refused as well.
    if (positive && !(v > 0.0))
      return "must be more than 0";
    if (!positive && v < 0.0)
      return "must not be negative";
    return "";
  };
  // The member pointer is captured by value, which lets this one function body serve whichever
  // float of Enemy the caller named. The cast is unchecked, so the binding belongs on Enemy alone.
  b.apply = [member](platform::Component& c, const platform::Json& j,
                     const platform::InstantiationContext&) {
    static_cast<Enemy&>(c).*member = j.get<float>();
  };
  // A number mentions no templates, but the function is still supplied so that the binding has all
  // three parts.
  b.templateRefs = [](const platform::Json&) { return std::vector<std::string>{}; };
  return b;
}

// A vehicle tuning number that must be above 0: a zero top speed divides the torque factor by
// zero, a zero suspension travel divides the anti-roll bar's travel by zero.
platform::FieldBinding VehiclePositive(std::string name, float VehicleController::*member) {
  platform::FieldBinding b;
  b.name = std::move(name);
  b.typeName = "number";
  // Zero has no optional pass here, unlike in UnitNumber: 0 and -5 are both refused, 0.01 is
  // accepted.
  b.check = [](const platform::Json& j) -> std::string {
    if (!j.is_number())
      return "expected a number";
    if (!(j.get<double>() > 0.0))
      return "must be more than 0";
    return "";
  };
  b.apply = [member](platform::Component& c, const platform::Json& j,
                     const platform::InstantiationContext&) {
    // The cast relies on this binding being registered on VehicleController, whose member pointer
    // it holds.
    static_cast<VehicleController&>(c).*member = j.get<float>();
  };
  b.templateRefs = [](const platform::Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

// Registers the whole set once and may be called again without harm. The lookup of "Enemy" stands
// for all the other names, so a new component must be registered below the guard, and registering
// "Enemy" somewhere else first would make this call skip everything, the helicopter components
// included.
void RegisterEnemyComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  if (registry.Find("Enemy") != nullptr)
    return;
  // Run state such as `killed`, `currentPointIndex` and `maxHp` is not bound, so a template cannot
  // preset it through these keys. Of the UnitNumber fields, bulletShootingRateTime is the one that
  // passes true and refuses 0; a moveSpeed or firstDelayTime of 0 is accepted.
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
  // `done` is left out because it records whether this bullet has already hit, which belongs to a
  // live bullet and not to its template.
  registry.Register<EnemyBulletHandler>("EnemyBulletHandler")
      .Field("damage", &EnemyBulletHandler::damage);
  registry.Register<SSMS>("SSMS")
      .Field("ascentDuration", &SSMS::ascentDuration)
      .Field("ascentSpeed", &SSMS::ascentSpeed)
      .Field("seekingSpeed", &SSMS::seekingSpeed)
      .Field("exploadEffect", &SSMS::exploadEffect)
      .Field("trail", &SSMS::trail);
  registry.Register<HiddenSSMS>("HiddenSSMS").Field("StartExplosion", &HiddenSSMS::StartExplosion);
  // Keys repeat the member spelling, `rediuse` included. Template data has to use the same
  // spelling, so renaming a key here means changing the data with it.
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
  // maxSpeed and suspensionDistance take the checked binding because they end up as divisors. The
  // centre of mass is authored as three separate numbers, one key per axis. The enum names are
  // spelled out here, so a new drive type or control mode needs its own pair before a template can
  // select it.
  registry.Register<VehicleController>("VehicleController")
      .Field("frontLeftMesh", &VehicleController::frontLeftMesh)
      .Field("frontRightMesh", &VehicleController::frontRightMesh)
      .Field("rearLeftMesh", &VehicleController::rearLeftMesh)
      .Field("rearRightMesh", &VehicleController::rearRightMesh)
      .Field("skidThreshold", &VehicleController::skidThreshold)
      .Field("skidIntensityMultiplier", &VehicleController::skidIntensityMultiplier)
      .Field("addAllWheelsSkid", &VehicleController::addAllWheelsSkid)
      .Field("maxMotorTorque", &VehicleController::maxMotorTorque)
      .Field("startSpeed", &VehicleController::startSpeed)
      .Field("boostAmount", &VehicleController::boostAmount)
      .Custom(VehiclePositive("maxSpeed", &VehicleController::maxSpeed))
      .Field("brakeTorque", &VehicleController::brakeTorque)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("steerSpeed", &VehicleController::steerSpeed)
      .Enum("driveType", &VehicleController::driveType,
            {{"FrontWheelDrive", DriveType::FrontWheelDrive},
             {"RearWheelDrive", DriveType::RearWheelDrive},
             {"AllWheelDrive", DriveType::AllWheelDrive}})
      .Field("centerOfMass_x", &VehicleController::centerOfMass_x)
      .Field("centerOfMass_y", &VehicleController::centerOfMass_y)
      .Field("centerOfMass_z", &VehicleController::centerOfMass_z)
      .Enum("controlMode", &VehicleController::controlMode,
            {{"Manual", ControlMode::Manual}, {"AI", ControlMode::AI}})
      .Field("waypoints", &VehicleController::waypoints)
      .Field("waypointReachDistance", &VehicleController::waypointReachDistance)
      .Field("aiTargetSpeed", &VehicleController::aiTargetSpeed)
      .Field("brakingDistance", &VehicleController::brakingDistance)
      .Field("sensorLength", &VehicleController::sensorLength)
      .Field("loopWaypoints", &VehicleController::loopWaypoints)
      .Field("useConstantSpeed", &VehicleController::useConstantSpeed)
      .Field("constantSpeed", &VehicleController::constantSpeed)
      .Field("wheelRadius", &VehicleController::wheelRadius)
      .Custom(VehiclePositive("suspensionDistance", &VehicleController::suspensionDistance))
      .Field("suspensionSpring", &VehicleController::suspensionSpring)
      .Field("suspensionDamper", &VehicleController::suspensionDamper)
      .Field("suspensionTarget", &VehicleController::suspensionTarget)
      .Field("antiRollForce", &VehicleController::antiRollForce)
      .Field("mass", &VehicleController::mass);
  registry.Register<SkidmarkSystem>("SkidmarkSystem")
      .Field("skidMaterial", &SkidmarkSystem::skidMaterial)
      .Field("markWidth", &SkidmarkSystem::markWidth);
  // `moveSpeed` is also a key of Enemy and GunMovement. Each registration binds it to its own
  // class's member, so the values stay separate.
  registry.Register<SoldierSpawnerAndController>("SoldierSpawnerAndController")
      .Field("soldierTemplate", &SoldierSpawnerAndController::soldierTemplate)
      .Field("Explosion", &SoldierSpawnerAndController::Explosion)
      .Field("spawnDelay", &SoldierSpawnerAndController::spawnDelay)
      .Field("runDuration", &SoldierSpawnerAndController::runDuration)
      .Field("moveSpeed", &SoldierSpawnerAndController::moveSpeed);
  // currentHealth and isDead are not authored: Awake fills the health from maxHealth. mainCamera
  // may stay unset, since Start then falls back to the main camera.
  registry.Register<EnemyHealth>("EnemyHealth")
      .Field("maxHealth", &EnemyHealth::maxHealth)
      .Field("healthBar", &EnemyHealth::healthBar)
      .Field("healthBarPivot", &EnemyHealth::healthBarPivot)
      .Field("mainCamera", &EnemyHealth::mainCamera)
      .Field("deathDelay", &EnemyHealth::deathDelay);
  registry.Register<GunMovement>("GunMovement")
      .Field("moveSpeed", &GunMovement::moveSpeed)
      .Field("mouseSensitivity", &GunMovement::mouseSensitivity)
      .Field("minPitch", &GunMovement::minPitch)
      .Field("maxPitch", &GunMovement::maxPitch);
  registry.Register<GunShooter>("GunShooter")
      .Field("playerCamera", &GunShooter::playerCamera)
      .Field("muzzlePoint", &GunShooter::muzzlePoint)
      .Field("muzzleFlash", &GunShooter::muzzleFlash)
      .Field("bulletTrailTemplate", &GunShooter::bulletTrailTemplate)
      .Field("hitEffectTemplate", &GunShooter::hitEffectTemplate)
      .Field("ammoText", &GunShooter::ammoText)
      .Field("fireAudio", &GunShooter::fireAudio)
      .Field("fireRate", &GunShooter::fireRate)
      .Field("maxRange", &GunShooter::maxRange)
      .Field("bulletSpeed", &GunShooter::bulletSpeed)
      .Field("hitLayers", &GunShooter::hitLayers)
      .Field("magazineSize", &GunShooter::magazineSize)
      .Field("reloadTime", &GunShooter::reloadTime);
  // The keys differ from GunShooter's in places: rocketSpeed for bulletSpeed, rocketMagazineSize
  // for magazineSize. Settings copied from one to the other must be renamed.
  registry.Register<RPGShooter>("RPGShooter")
      .Field("playerCamera", &RPGShooter::playerCamera)
      .Field("muzzlePoint", &RPGShooter::muzzlePoint)
      .Field("rocketTemplate", &RPGShooter::rocketTemplate)
      .Field("hitEffectTemplate", &RPGShooter::hitEffectTemplate)
      .Field("rocketsText", &RPGShooter::rocketsText)
      .Field("fireAudio", &RPGShooter::fireAudio)
      .Field("fireRate", &RPGShooter::fireRate)
      .Field("maxRange", &RPGShooter::maxRange)
      .Field("rocketSpeed", &RPGShooter::rocketSpeed)
      .Field("hitLayers", &RPGShooter::hitLayers)
      .Field("rocketMagazineSize", &RPGShooter::rocketMagazineSize)
      .Field("reloadTime", &RPGShooter::reloadTime)
      .Field("reloadRocketDelay", &RPGShooter::reloadRocketDelay);
  // Registered without fields: a template can attach it by name but has nothing to tune.
  registry.Register<FreezRotation>("FreezRotation");
  registry.Register<HelicopterBullet>("HelicopterBullet")
      .Field("damage", &HelicopterBullet::damage)
      .Field("enemyTag", &HelicopterBullet::enemyTag)
      .Field("hitAnything", &HelicopterBullet::hitAnything)
      .Field("impactEffectTemplate", &HelicopterBullet::impactEffectTemplate)
      .Field("impactEffectLifetime", &HelicopterBullet::impactEffectLifetime);
  // Sits behind the same guard as the rest, so a repeated call does not reach it either.
  RegisterHelicopterComponents();
}

}  // namespace kestrel
