/*
 * Registers the two helicopter components with the component registry, tying each authored field
 * name to the data member it fills. Plain fields use the registry's own bindings and combatMode is
 * chosen from a table of names. Three numbers of the combat component go through a binding built
 * here, whose check and apply steps work as a pair: the first judges the authored value, the
 * second stores it.
 */
#include <string>
#include <vector>

#include "enemies/HelicopterCombat.h"
#include "enemies/HelicopterPlayerController.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

using platform::FieldBinding;
using platform::Json;

namespace {

// A rate or speed the behaviour divides by: 0 or less would stop the gun or the turning for
// good (or divide by zero), so it is refused where it is authored.
template <class T>
FieldBinding PositiveField(const char* name, float T::*member) {
  FieldBinding b;
  b.name = name;
  b.typeName = "number above 0";
  // The type is tested first, so the conversion runs only on a number. An authored 0.5 passes,
  // while 0 and -2 are refused with "must be above 0".
  b.check = [](const Json& j) -> std::string {
    if (!j.is_number())
      return "expected a number";
    return j.get<double>() > 0.0 ? "" : "must be above 0";
  };
  // The member pointer is captured by value because the binding outlives this call. The downcast
  // is unchecked: it holds only while the binding is registered on the same T that the member
  // pointer belongs to. The check is not repeated here, so the value must have passed it already.
  b.apply = [member](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    static_cast<T&>(c).*member = j.get<float>();
  };
  // A number names no template, so there is nothing to list.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterHelicopterComponents() {
  auto& r = platform::ComponentRegistry::Instance();
  // Only tuning values and the model are bound. Running state such as currentYaw, hoverOffset and
  // rb is left out because Awake fills it. maxSpeed needs no positive check: FixedUpdate takes 0
  // or less as no speed limit.
  r.Register<HelicopterPlayerController>("HelicopterPlayerController")
      .Field("model", &HelicopterPlayerController::model)
      .Field("liftForce", &HelicopterPlayerController::liftForce)
      .Field("thrustForce", &HelicopterPlayerController::thrustForce)
      .Field("verticalForce", &HelicopterPlayerController::verticalForce)
      .Field("boostMultiplier", &HelicopterPlayerController::boostMultiplier)
      .Field("yawSpeed", &HelicopterPlayerController::yawSpeed)
      .Field("horizontalDrag", &HelicopterPlayerController::horizontalDrag)
      .Field("verticalDrag", &HelicopterPlayerController::verticalDrag)
      .Field("maxSpeed", &HelicopterPlayerController::maxSpeed)
      .Field("maxPitch", &HelicopterPlayerController::maxPitch)
      .Field("maxRoll", &HelicopterPlayerController::maxRoll)
      .Field("tiltSpeed", &HelicopterPlayerController::tiltSpeed)
      .Field("hoverAmplitude", &HelicopterPlayerController::hoverAmplitude)
      .Field("hoverSpeed", &HelicopterPlayerController::hoverSpeed);
  // The quoted names are the authored keys, separate from the C++ names, so a member can be
  // renamed without touching authored data, but a changed string no longer matches it.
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
      .Field("offensiveLayer", &HelicopterCombat::offensiveLayer)
      .Field("defensiveLayer", &HelicopterCombat::defensiveLayer)
      .Field("gunEffect", &HelicopterCombat::gunEffect)
      .Field("damageEffect", &HelicopterCombat::damageEffect)
      .Field("impactClip", &HelicopterCombat::impactClip)
      .Field("destroyHeli", &HelicopterCombat::destroyHeli);
}

}  // namespace kestrel
