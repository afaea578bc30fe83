/*
 * Makes the air-strike components configurable from data by pairing field names with members.
 * RegisterAirSupportComponents enters three component types in the shared ComponentRegistry, each
 * with the list of members that JSON may set. Plain members go through Field and the shooting mode
 * through a table of names. The optional ease needs EaseField, which builds its binding by hand
 * because a name has to be parsed into a value that may also stay unset.
 */
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Easing.h"
#include "platform/core/ComponentRegistry.h"
#include "weapons/AirCraftController.h"
#include "weapons/AircraftCustomTarget.h"
#include "weapons/SendHelicopterDamage.h"

namespace kestrel {

using platform::ComponentRegistry;
using platform::FieldBinding;
using platform::Json;

namespace {

// An ease named as the tween facility names it ("InOutSine"); absent keeps its default.
FieldBinding EaseField(const char* name,
                       std::optional<platform::Ease> AirCraftController::*member) {
  // The binding works through three callbacks: check returns an empty string for a good value or
  // else the error text, apply writes the member, and templateRefs lists the templates the value
  // refers to.
  FieldBinding b;
  b.name = name;
  b.typeName = "ease name";
  // The type test comes first because the parse below needs a string to read.
  b.check = [](const Json& j) -> std::string {
    if (!j.is_string())
      return "expected an ease name";
    return platform::ParseEase(j.get<std::string>())
               ? ""
               : "unknown ease '" + j.get<std::string>() + "'";
  };
  // Parses the name again without testing it, so it counts on a value that check has accepted. The
  // cast is unchecked too: this binding belongs on AirCraftController alone.
  b.apply = [member](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    static_cast<AirCraftController&>(c).*member = platform::ParseEase(j.get<std::string>());
  };
  // An ease refers to no template, so the list is empty.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterAirSupportComponents() {
  auto& r = ComponentRegistry::Instance();
  // customTarget, customTargetMarker, missileDamage and hasMissileDamage are not bound:
  // AircraftCustomTarget sets them on the aircraft it has just instantiated.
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
  // maxDamage is not bound either; whatever it holds once orderTime has passed is copied to the
  // aircraft's missileDamage.
  r.Register<AircraftCustomTarget>("AircraftCustomTarget")
      .Field("customTargetLight", &AircraftCustomTarget::customTargetLight)
      .Field("orderTime", &AircraftCustomTarget::orderTime);
  r.Register<SendHelicopterDamage>("SendHelicopterDamage")
      .Field("bulletCollideEffect", &SendHelicopterDamage::bulletCollideEffect)
      .Field("effectLifetime", &SendHelicopterDamage::effectLifetime)
      .Field("tags", &SendHelicopterDamage::tags);
}

}  // namespace kestrel
