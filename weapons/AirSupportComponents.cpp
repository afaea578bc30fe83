#include <string>
#include <utility>
#include <vector>

#include "platform/base/Easing.h"
#include "platform/core/ComponentRegistry.h"
#include "weapons/AirCraftController.h"
#include "weapons/AircraftCustomTarget.h"
#include "weapons/HelicopterCombat.h"
#include "weapons/HelicopterPlayerController.h"

namespace kestrel {

using platform::ComponentRegistry;
using platform::FieldBinding;
using platform::Json;

namespace {

// An ease named as the tween facility names it ("InOutSine"); absent keeps its default.
FieldBinding EaseField(const char* name,
                       std::optional<platform::Ease> AirCraftController::*member) {
  FieldBinding b;
  b.name = name;
  b.typeName = "ease name";
  b.check = [](const Json& j) -> std::string {
    if (!j.is_string())
      return "expected an ease name";
    return platform::ParseEase(j.get<std::string>())
               ? ""
               : "unknown ease '" + j.get<std::string>() + "'";
  };
  b.apply = [member](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    static_cast<AirCraftController&>(c).*member = platform::ParseEase(j.get<std::string>());
  };
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

// A rate or speed the behaviour divides by: 0 or less would stop the gun or the turning for
// good (or divide by zero), so it is refused where it is authored.
template <class T>
FieldBinding PositiveField(const char* name, float T::*member) {
  FieldBinding b;
  b.name = name;
  b.typeName = "number above 0";
  b.check = [](const Json& j) -> std::string {
    if (!j.is_number())
      return "expected a number";
    return j.get<double>() > 0.0 ? "" : "must be above 0";
  };
  b.apply = [member](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    static_cast<T&>(c).*member = j.get<float>();
  };
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterAirSupportComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<AirCraftController>("AirCraftController")
      .Field("targetTag", &AirCraftController::targetTag)
      .Field("referenceObject", &AirCraftController::referenceObject)
      .Field("reticleTemplate", &AirCraftController::reticleTemplate)
      .Field("reticleSize", &AirCraftController::reticleSize)
      .Field("reticleColor", &AirCraftController::reticleColor)
      .Field("reticlePulseSpeed", &AirCraftController::reticlePulseSpeed)
      .Field("flightAltitude", &AirCraftController::flightAltitude)
      .Field("flySpeed", &AirCraftController::flySpeed)
      .Field("spawnBorderOffset", &AirCraftController::spawnBorderOffset)
      .Field("overshootDistance", &AirCraftController::overshootDistance)
      .Field("exitClimb", &AirCraftController::exitClimb)
      .Field("exitDrift", &AirCraftController::exitDrift)
      .Field("yawSpeed", &AirCraftController::yawSpeed)
      .Enum("shootingMode", &AirCraftController::shootingMode,
            {{"Focused", ShootingMode::Focused}, {"Strafing", ShootingMode::Strafing}})
      .Field("strafingWidth", &AirCraftController::strafingWidth)
      .Field("strafingLength", &AirCraftController::strafingLength)
      .Field("bulletTemplate", &AirCraftController::bulletTemplate)
      .Field("missileTemplate", &AirCraftController::missileTemplate)
      .Field("bulletSpacing", &AirCraftController::bulletSpacing)
      .Field("bulletCount", &AirCraftController::bulletCount)
      .Field("shootingRange", &AirCraftController::shootingRange)
      .Field("bulletLifetime", &AirCraftController::bulletLifetime)
      .Field("bulletSpawnOffsets", &AirCraftController::bulletSpawnOffsets)
      .Field("wingTrail", &AirCraftController::wingTrail)
      .Field("wingTrailLeft", &AirCraftController::wingTrailLeft)
      .Field("wingTrailRight", &AirCraftController::wingTrailRight)
      .Field("trailCenter", &AirCraftController::trailCenter)
      .Custom(EaseField("flyEase", &AirCraftController::flyEase));
  r.Register<AircraftCustomTarget>("AircraftCustomTarget")
      .Field("customTargetLight", &AircraftCustomTarget::customTargetLight)
      .Field("orderTime", &AircraftCustomTarget::orderTime);
  r.Register<HelicopterPlayerController>("HelicopterPlayerController")
      .Field("model", &HelicopterPlayerController::model)
      .Field("liftForce", &HelicopterPlayerController::liftForce)
      .Field("thrustForce", &HelicopterPlayerController::thrustForce)
      .Field("verticalForce", &HelicopterPlayerController::verticalForce)
      .Field("boostMultiplier", &HelicopterPlayerController::boostMultiplier)
      .Field("yawSpeed", &HelicopterPlayerController::yawSpeed)
      .Field("horizontalDrag", &HelicopterPlayerController::horizontalDrag)
      .Field("verticalDrag", &HelicopterPlayerController::verticalDrag)
      .Field("maxPitch", &HelicopterPlayerController::maxPitch)
      .Field("maxRoll", &HelicopterPlayerController::maxRoll)
      .Field("tiltSpeed", &HelicopterPlayerController::tiltSpeed)
      .Field("hoverAmplitude", &HelicopterPlayerController::hoverAmplitude)
      .Field("hoverSpeed", &HelicopterPlayerController::hoverSpeed);
  r.Register<HelicopterCombat>("HelicopterCombat")
      .Enum("combatMode", &HelicopterCombat::combatMode,
            {{"Defensive", CombatMode::Defensive}, {"Offensive", CombatMode::Offensive}})
      .Field("firePoint", &HelicopterCombat::firePoint)
      .Field("bulletTemplate", &HelicopterCombat::bulletTemplate)
      .Field("enemyTag", &HelicopterCombat::enemyTag)
      .Field("autoFindEnemiesByTag", &HelicopterCombat::autoFindEnemiesByTag)
      .Field("selfDefenseRange", &HelicopterCombat::selfDefenseRange)
      .Field("protectRange", &HelicopterCombat::protectRange)
      .Field("offensiveHoverDist", &HelicopterCombat::offensiveHoverDist)
      .Field("useEnemyPath", &HelicopterCombat::useEnemyPath)
      .Field("waypointArriveDistance", &HelicopterCombat::waypointArriveDistance)
      .Field("shootTriggerDistance", &HelicopterCombat::shootTriggerDistance)
      .Custom(PositiveField("fireRate", &HelicopterCombat::fireRate))
      .Custom(PositiveField("bulletSpeed", &HelicopterCombat::bulletSpeed))
      .Field("bulletLifetime", &HelicopterCombat::bulletLifetime)
      .Field("leadTarget", &HelicopterCombat::leadTarget)
      .Field("combatDuration", &HelicopterCombat::combatDuration)
      .Field("aiMoveSpeed", &HelicopterCombat::aiMoveSpeed)
      .Custom(PositiveField("aiRotateSpeed", &HelicopterCombat::aiRotateSpeed))
      .Field("aiFlightHeight", &HelicopterCombat::aiFlightHeight)
      .Field("aiVerticalModeTime", &HelicopterCombat::aiVerticalModeTime)
      .Field("aiEngageRange", &HelicopterCombat::aiEngageRange)
      .Field("timePerTarget", &HelicopterCombat::timePerTarget)
      .Field("gunEffect", &HelicopterCombat::gunEffect)
      .Field("damageEffect", &HelicopterCombat::damageEffect)
      .Field("impactClip", &HelicopterCombat::impactClip)
      .Field("destroyHeli", &HelicopterCombat::destroyHeli);
}

}  // namespace kestrel
