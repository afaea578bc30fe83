/*
 * Ties the names used in authored JSON to the members of the weapon components, so that the
 * component registry can fill those members from data. RegisterWeaponComponents makes one Register
 * chain per type: Field binds a member directly, Enum adds the list of value names, and Custom
 * takes a binding built by hand. CurveField builds those bindings for falloff curves, with a check
 * that tests the JSON and an apply that relies on the check having passed. The shared state is the
 * registry singleton, which receives the entries.
 */
#include "platform/base/AnimationCurve.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"
#include "weapons/AirCraftController.h"
#include "weapons/ArcMissile.h"
#include "weapons/BulletHandler.h"
#include "weapons/CameraController.h"
#include "weapons/ClusterMissile.h"
#include "weapons/DroneWeaponsController.h"
#include "weapons/EffectSound.h"
#include "weapons/FireLaserControl.h"
#include "weapons/HomingMissile.h"
#include "weapons/LaserController.h"
#include "weapons/MissileAbilities.h"
#include "weapons/MissileLauncher.h"
#include "weapons/MissileManager.h"
#include "weapons/MissilePropulsion.h"
#include "weapons/MultipleTargetRb.h"
#include "weapons/OffScreenSpawner.h"
#include "weapons/RocketAbility.h"
#include "weapons/ShooterAbilites.h"
#include "weapons/SubMissile.h"
#include "weapons/SuperWeaponMissile.h"
#include "weapons/UIFireButton.h"

namespace kestrel {

using platform::AnimationCurve;
using platform::ComponentRegistry;
using platform::FieldBinding;
using platform::Json;

namespace {

// A curve authored as a list of keys: [time, value] or [time, value, inTangent, outTangent].
template <class T>
FieldBinding CurveField(const char* name, AnimationCurve T::*member) {
  // The binding hides T from the registry: callers see a name, a type description and three
  // callbacks. Only apply needs to know the member; check and templateRefs work from the JSON
  // alone.
  FieldBinding b;
  b.name = name;
  // Text for people to read. The rule itself is in check below, so the two must be changed
  // together.
  b.typeName = "list of [time, value(, inTangent, outTangent)]";
  // Returns an empty string when the value is good, otherwise a message that names the bad key by
  // its index. For [[0, 1], [1]] the first key passes and the second has size 1, so the result is
  // "[1]: expected [time, value] or four numbers". An empty list passes too, and apply then builds
  // a curve from no keys.
  b.check = [](const Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of keys";
    for (size_t i = 0; i < j.size(); ++i) {
      const Json& k = j[i];
      // The array test has to come first, because a JSON object with two members also has size 2,
      // and apply reads keys by position. Three numbers are refused: tangents come as a pair or
      // not at all.
      if (!k.is_array() || (k.size() != 2 && k.size() != 4))
        return "[" + std::to_string(i) + "]: expected [time, value] or four numbers";
      // Whole numbers count as numbers, so [0, 1] is as good as [0.0, 1.0]. Text such as "1" is
      // refused here, before apply would try to read it as a float.
      for (const Json& n : k) {
        if (!n.is_number())
          return "[" + std::to_string(i) + "]: expected numbers";
      }
    }
    return "";
  };
  // Reads the JSON without testing it again, so it may run only on a value that check accepted.
  // The member pointer is captured by value because this callback outlives the call to CurveField.
  // The context argument has no name since plain numbers need nothing from it.
  b.apply = [member](platform::Component& c, const Json& j, const platform::InstantiationContext&) {
    AnimationCurve::KeyList keys;
    keys.reserve(j.size());
    for (const Json& k : j) {
      // A fresh key on each pass, so a two-number key gets Keyframe's own default tangents and
      // never those of the key before it.
      platform::Keyframe key;
      key.time = k[0].get<float>();
      key.value = k[1].get<float>();
      // The size is 2 or 4 by now, so this one test settles both tangents. [0, 1, 0, -2] becomes
      // time 0, value 1, incoming tangent 0 and outgoing tangent -2.
      if (k.size() == 4) {
        key.inTangent = k[2].get<float>();
        key.outTangent = k[3].get<float>();
      }
      keys.push_back(key);
    }
    // The cast is unchecked: the component must really be a T. That holds as long as the binding
    // is added to the chain that registers the same T, as the calls below do. The whole curve is
    // replaced, so authored keys are not merged with the class's default curve. Keys are handed
    // over in the order in which they were written.
    static_cast<T&>(c).*member = AnimationCurve(std::move(keys));
  };
  // A curve names no templates, so the list is empty whatever the JSON holds.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

// A member is open to data only through a line here; adding one to a class is not enough. The
// compiler checks the member pointer but not the string beside it, so a mistyped name still builds
// and simply fails to match the data. Renaming a member in C++ is harmless to data as long as its
// string stays the same.
void RegisterWeaponComponents() {
  // Taken by reference, so that the chains below fill the singleton itself.
  auto& r = ComponentRegistry::Instance();
  // The falloff curve goes through Custom because its JSON form, a list of keys, is defined by
  // CurveField in this file. The pointer passed to it must belong to the type being registered,
  // here BulletHandler, for the cast inside apply to hold.
  r.Register<BulletHandler>("BulletHandler")
      .Field("bullet", &BulletHandler::bullet)
      .Field("destroySFX", &BulletHandler::destroySFX)
      .Field("ironDestroySFX", &BulletHandler::ironDestroySFX)
      .Field("fireSFX", &BulletHandler::fireSFX)
      .Field("sfxLifetime", &BulletHandler::sfxLifetime)
      .Field("radius", &BulletHandler::radius)
      .Custom(CurveField("falloffCurve", &BulletHandler::falloffCurve))
      .Field("damageLayer", &BulletHandler::damageLayer)
      .Field("explosionForce", &BulletHandler::explosionForce)
      .Field("upwardsModifier", &BulletHandler::upwardsModifier)
      .Field("bulletEffects", &BulletHandler::bulletEffects)
      .Field("missile", &BulletHandler::missile)
      .Field("applyDamageOnce", &BulletHandler::applyDamageOnce)
      .Field("speed", &BulletHandler::speed)
      .Field("trackingTarget", &BulletHandler::trackingTarget)
      .Field("trackingStrength", &BulletHandler::trackingStrength)
      .Field("spiralRadius", &BulletHandler::spiralRadius)
      .Field("angularSpeed", &BulletHandler::angularSpeed)
      .Field("radiusGrowth", &BulletHandler::radiusGrowth)
      .Field("randomPhase", &BulletHandler::randomPhase)
      .Field("waveDirection", &BulletHandler::waveDirection)
      .Field("waveAmplitude", &BulletHandler::waveAmplitude)
      .Field("waveFrequency", &BulletHandler::waveFrequency)
      .Field("randomWavePhase", &BulletHandler::randomWavePhase)
      .Field("extraVehiclesDamage", &BulletHandler::extraVehiclesDamage)
      .Field("extraWheelVehiclesDamage", &BulletHandler::extraWheelVehiclesDamage)
      .Field("extraTrackedVehiclesDamage", &BulletHandler::extraTrackedVehiclesDamage)
      .Field("extraHelicopterDamage", &BulletHandler::extraHelicopterDamage);
  // Close to the BulletHandler list but not interchangeable with it: this one takes
  // extraSoliderDamage where that one takes extraHelicopterDamage. The strings are matched as
  // spelled, explodsEffects and backFireSmock included, so changing a letter here means changing
  // the data as well.
  r.Register<FireLaserControl>("FireLaserControl")
      .Field("bullet", &FireLaserControl::bullet)
      .Field("destroySFX", &FireLaserControl::destroySFX)
      .Field("fireSFX", &FireLaserControl::fireSFX)
      .Field("sfxLifetime", &FireLaserControl::sfxLifetime)
      .Field("radius", &FireLaserControl::radius)
      .Custom(CurveField("falloffCurve", &FireLaserControl::falloffCurve))
      .Field("explosionForce", &FireLaserControl::explosionForce)
      .Field("upwardsModifier", &FireLaserControl::upwardsModifier)
      .Field("damageLayer", &FireLaserControl::damageLayer)
      .Field("explodsEffects", &FireLaserControl::explodsEffects)
      .Field("backFireLight", &FireLaserControl::backFireLight)
      .Field("launcherEffect", &FireLaserControl::launcherEffect)
      .Field("backFireSmock", &FireLaserControl::backFireSmock)
      .Field("missile", &FireLaserControl::missile)
      .Field("applyDamageOnce", &FireLaserControl::applyDamageOnce)
      .Field("speed", &FireLaserControl::speed)
      .Field("isLaserGuided", &FireLaserControl::isLaserGuided)
      .Field("turningRate", &FireLaserControl::turningRate)
      .Field("dropTime", &FireLaserControl::dropTime)
      .Field("dropForce", &FireLaserControl::dropForce)
      .Field("ignitionDelay", &FireLaserControl::ignitionDelay)
      .Field("arcDuration", &FireLaserControl::arcDuration)
      .Field("arcUpwardForce", &FireLaserControl::arcUpwardForce)
      .Field("extraVehiclesDamage", &FireLaserControl::extraVehiclesDamage)
      .Field("extraWheelVehiclesDamage", &FireLaserControl::extraWheelVehiclesDamage)
      .Field("extraTrackedVehiclesDamage", &FireLaserControl::extraTrackedVehiclesDamage)
      .Field("extraSoliderDamage", &FireLaserControl::extraSoliderDamage);
  // Data picks arcDirection by name from the four pairs given to Enum. A value added to
  // ArcDirection needs its own pair here before data can choose it.
  r.Register<HomingMissile>("HomingMissile")
      .Field("initialSpeed", &HomingMissile::initialSpeed)
      .Field("homingSpeed", &HomingMissile::homingSpeed)
      .Field("arcHeight", &HomingMissile::arcHeight)
      .Field("arcWidth", &HomingMissile::arcWidth)
      .Enum("arcDirection", &HomingMissile::arcDirection,
            {{"Vertical", ArcDirection::Vertical},
             {"Horizontal", ArcDirection::Horizontal},
             {"Diagonal", ArcDirection::Diagonal},
             {"Random", ArcDirection::Random}})
      .Field("arcDuration", &HomingMissile::arcDuration)
      .Field("useArc", &HomingMissile::useArc)
      .Field("fuelIgnitionDelay", &HomingMissile::fuelIgnitionDelay)
      .Field("fuelParticle", &HomingMissile::fuelParticle)
      .Field("explosionParticle", &HomingMissile::explosionParticle)
      .Field("explosionEffectLifetime", &HomingMissile::explosionEffectLifetime)
      .Field("enemyLayer", &HomingMissile::enemyLayer)
      .Field("customTarget", &HomingMissile::customTarget)
      .Field("detectionRange", &HomingMissile::detectionRange)
      .Field("minLockDistance", &HomingMissile::minLockDistance)
      .Field("targetSearchInterval", &HomingMissile::targetSearchInterval)
      .Field("lockOnTarget", &HomingMissile::lockOnTarget)
      .Field("maxRotationPerFrame", &HomingMissile::maxRotationPerFrame)
      .Field("rotationSmoothness", &HomingMissile::rotationSmoothness)
      .Field("usePrediction", &HomingMissile::usePrediction)
      .Field("predictionTime", &HomingMissile::predictionTime)
      .Field("radius", &HomingMissile::radius)
      .Field("damageLayer", &HomingMissile::damageLayer)
      .Custom(CurveField("falloffCurve", &HomingMissile::falloffCurve));
  // Several names, such as arcHeight, radius and enemyLayer, also appear under HomingMissile, but
  // each binding points at its own class's member. A change to one list does not carry over to the
  // other.
  r.Register<ArcMissile>("ArcMissile")
      .Field("flightSpeed", &ArcMissile::flightSpeed)
      .Field("impactSpeed", &ArcMissile::impactSpeed)
      .Field("arcHeight", &ArcMissile::arcHeight)
      .Field("autoDetectSide", &ArcMissile::autoDetectSide)
      .Field("sideArcMultiplier", &ArcMissile::sideArcMultiplier)
      .Field("manualSideAmount", &ArcMissile::manualSideAmount)
      .Field("arcPeakRatio", &ArcMissile::arcPeakRatio)
      .Field("scatterRadius", &ArcMissile::scatterRadius)
      .Field("launchDelay", &ArcMissile::launchDelay)
      .Field("rotationSpeed", &ArcMissile::rotationSpeed)
      .Field("rotationSmoothness", &ArcMissile::rotationSmoothness)
      .Field("fuelParticle", &ArcMissile::fuelParticle)
      .Field("explosionParticle", &ArcMissile::explosionParticle)
      .Field("enemyLayer", &ArcMissile::enemyLayer)
      .Field("radius", &ArcMissile::radius)
      .Field("damageLayer", &ArcMissile::damageLayer)
      .Custom(CurveField("falloffCurve", &ArcMissile::falloffCurve));
  // No falloff curve or damage layer is bound on this type; SubMissile, registered next, has those
  // settings.
  r.Register<ClusterMissile>("ClusterMissile")
      .Field("thrustForce", &ClusterMissile::thrustForce)
      .Field("timeToCluster", &ClusterMissile::timeToCluster)
      .Field("subMissilePrefab", &ClusterMissile::subMissilePrefab)
      .Field("subMissileCount", &ClusterMissile::subMissileCount)
      .Field("spreadRadius", &ClusterMissile::spreadRadius)
      .Field("downwardForce", &ClusterMissile::downwardForce)
      .Field("lateralForce", &ClusterMissile::lateralForce)
      .Field("randomForceVariation", &ClusterMissile::randomForceVariation)
      .Field("randomTorque", &ClusterMissile::randomTorque)
      .Field("clusterOpenEffect", &ClusterMissile::clusterOpenEffect)
      .Field("clusterSound", &ClusterMissile::clusterSound);
  // The blast size is called explosionRadius here, while the other projectiles with a falloff
  // curve call it radius, so a block of settings copied between them needs that name changed. A
  // curve written as [[0, 1], [1, 0]] gives two keys, falling from 1 at time 0 to 0 at time 1.
  r.Register<SubMissile>("SubMissile")
      .Field("explosionPrefab", &SubMissile::explosionPrefab)
      .Field("explosionRadius", &SubMissile::explosionRadius)
      .Field("explosionForce", &SubMissile::explosionForce)
      .Field("explosionLifetime", &SubMissile::explosionLifetime)
      .Field("explosionSound", &SubMissile::explosionSound)
      .Field("collisionLayers", &SubMissile::collisionLayers)
      .Field("minVelocityForExplosion", &SubMissile::minVelocityForExplosion)
      .Field("fuseTime", &SubMissile::fuseTime)
      .Field("damageLayer", &SubMissile::damageLayer)
      .Custom(CurveField("falloffCurve", &SubMissile::falloffCurve));
  // These are the tuning values; target, scatterOffset, stop and hasExploded are left out because
  // they change during flight or come from SetInfos. An authored speed lasts only until SetInfos
  // overwrites it. maxDamage starts at 0 in the class, and Explode passes on whatever it holds, so
  // a missile on which nothing sets it brings 0 to the blast.
  r.Register<SuperWeaponMissile>("SuperWeaponMissile")
      .Field("destroySFX", &SuperWeaponMissile::destroySFX)
      .Field("fireSFX", &SuperWeaponMissile::fireSFX)
      .Field("radius", &SuperWeaponMissile::radius)
      .Custom(CurveField("falloffCurve", &SuperWeaponMissile::falloffCurve))
      .Field("explosionForce", &SuperWeaponMissile::explosionForce)
      .Field("upwardsModifier", &SuperWeaponMissile::upwardsModifier)
      .Field("damageLayer", &SuperWeaponMissile::damageLayer)
      .Field("explode", &SuperWeaponMissile::explode)
      .Field("speed", &SuperWeaponMissile::speed)
      .Field("trackingStrength", &SuperWeaponMissile::trackingStrength)
      .Field("overshootAmount", &SuperWeaponMissile::overshootAmount)
      .Field("effectLifetime", &SuperWeaponMissile::effectLifetime)
      .Field("maxDamage", &SuperWeaponMissile::maxDamage);
  // Each spawnPlane name carries its value beside it, so the pairs can be reordered without
  // changing what the data means.
  r.Register<OffScreenSpawner>("OffScreenSpawner")
      .Field("spawnPointCount", &OffScreenSpawner::spawnPointCount)
      .Field("offsetFromEdge", &OffScreenSpawner::offsetFromEdge)
      .Field("spawnRadius", &OffScreenSpawner::spawnRadius)
      .Field("randomSpread", &OffScreenSpawner::randomSpread)
      .Field("spawnPrefabs", &OffScreenSpawner::spawnPrefabs)
      .Field("maxSpawnedObjects", &OffScreenSpawner::maxSpawnedObjects)
      .Field("missilesPerTarget", &OffScreenSpawner::missilesPerTarget)
      .Field("intervalBetweenMissiles", &OffScreenSpawner::intervalBetweenMissiles)
      .Field("targetReadyVelocityThreshold", &OffScreenSpawner::targetReadyVelocityThreshold)
      .Field("scatterRadius", &OffScreenSpawner::scatterRadius)
      .Field("spawnHeight", &OffScreenSpawner::spawnHeight)
      .Field("useProjectedHeight", &OffScreenSpawner::useProjectedHeight)
      .Field("forwardPos", &OffScreenSpawner::forwardPos)
      .Enum("spawnPlane", &OffScreenSpawner::spawnPlane,
            {{"HorizontalXZ", SpawnPlane::HorizontalXZ},
             {"VerticalXY", SpawnPlane::VerticalXY},
             {"VerticalYZ", SpawnPlane::VerticalYZ}});
  r.Register<MultipleTargetRb>("MultipleTargetRb")
      .Field("customTargetLight", &MultipleTargetRb::customTargetLight)
      .Field("hideIndicator", &MultipleTargetRb::hideIndicator)
      .Field("indicatorObjects", &MultipleTargetRb::indicatorObjects);
  // The isActive flag is open to data, so a template can choose its starting value.
  // SuperWeaponMissile differs here: its stop and hasExploded flags are not bound and start from
  // the class's own false.
  r.Register<MissilePropulsion>("MissilePropulsion")
      .Field("thrustForce", &MissilePropulsion::thrustForce)
      .Field("maintainVelocity", &MissilePropulsion::maintainVelocity)
      .Field("targetVelocity", &MissilePropulsion::targetVelocity)
      .Field("rotationSpeed", &MissilePropulsion::rotationSpeed)
      .Field("airDrag", &MissilePropulsion::airDrag)
      .Field("angularDrag", &MissilePropulsion::angularDrag)
      .Field("engineEffect", &MissilePropulsion::engineEffect)
      .Field("engineSound", &MissilePropulsion::engineSound)
      .Field("isActive", &MissilePropulsion::isActive);
  // The fireKey list names just Space and None, although the member holds a platform key code. A
  // template that needs another key must first get a pair for it here.
  r.Register<MissileLauncher>("MissileLauncher")
      .Field("missilePrefab", &MissileLauncher::missilePrefab)
      .Field("launchPoint", &MissileLauncher::launchPoint)
      .Field("target", &MissileLauncher::target)
      .Field("launchSpeed", &MissileLauncher::launchSpeed)
      .Field("launchAngle", &MissileLauncher::launchAngle)
      .Field("usePhysicsTrajectory", &MissileLauncher::usePhysicsTrajectory)
      .Field("launchEffect", &MissileLauncher::launchEffect)
      .Field("launchSound", &MissileLauncher::launchSound)
      .Enum("fireKey", &MissileLauncher::fireKey,
            {{"Space", platform::KeyCode::Space}, {"None", platform::KeyCode::None}})
      .Field("autoFire", &MissileLauncher::autoFire)
      .Field("fireInterval", &MissileLauncher::fireInterval);
  // The data name targetIndicator fills the member targetIndicatorTemplate. The two differ, so
  // making the string match the member would cut off data that uses the shorter name.
  r.Register<LaserController>("LaserController")
      .Field("LaserLine", &LaserController::LaserLine)
      .Field("laserRange", &LaserController::laserRange)
      .Field("laserColor", &LaserController::laserColor)
      .Field("laserWidth", &LaserController::laserWidth)
      .Field("startOffsetDistance", &LaserController::startOffsetDistance)
      .Field("hitPointOffset", &LaserController::hitPointOffset)
      .Field("targetIndicator", &LaserController::targetIndicatorTemplate)
      .Field("hitLayers", &LaserController::hitLayers);
  r.Register<MissileManager>("MissileManager")
      .Field("subParticles", &MissileManager::subParticles)
      .Field("otherEquipments", &MissileManager::otherEquipments);
  // Speeds are bound here for the bullet, missile and hellFire templates. HomingMissile and
  // SuperWeaponMissile have speed fields of their own, registered above, so look in both places
  // when tuning how fast a projectile flies.
  r.Register<DroneWeaponsController>("DroneWeaponsController")
      .Field("bulletTemplate", &DroneWeaponsController::bulletTemplate)
      .Field("missileTemplate", &DroneWeaponsController::missileTemplate)
      .Field("hellFireTemplate", &DroneWeaponsController::hellFireTemplate)
      .Field("homingMissileTemplate", &DroneWeaponsController::homingMissileTemplate)
      .Field("clusterMissileTemplate", &DroneWeaponsController::clusterMissileTemplate)
      .Field("hyperSonicMissileTemplate", &DroneWeaponsController::hyperSonicMissileTemplate)
      .Field("multipleTarget", &DroneWeaponsController::multipleTarget)
      .Field("inVisibleTarget", &DroneWeaponsController::inVisibleTarget)
      .Field("bulletSpeed", &DroneWeaponsController::bulletSpeed)
      .Field("missileSpeed", &DroneWeaponsController::missileSpeed)
      .Field("hellFireSpeed", &DroneWeaponsController::hellFireSpeed)
      .Field("flightLifeTime", &DroneWeaponsController::flightLifeTime)
      .Field("projectileLayer", &DroneWeaponsController::projectileLayer)
      .Field("firstShotEventToken", &DroneWeaponsController::firstShotEventToken)
      .Field("airCraftTemplate", &DroneWeaponsController::airCraftTemplate)
      .Field("airCraftTargetTemplate", &DroneWeaponsController::airCraftTargetTemplate)
      .Field("helicopterTemplate", &DroneWeaponsController::helicopterTemplate);
  r.Register<EffectSound>("EffectSound")
      .Field("clip", &EffectSound::clip)
      .Field("volume", &EffectSound::volume);
  // The card abilities of the pooled projectiles: no fields, the equipped slots say what they do.
  r.Register<ShooterAbilites>("ShooterAbilites");
  // An entry without fields still does work: it ties the string to the type, and that is what lets
  // the registry know the type by name.
  r.Register<RocketAbility>("RocketAbility");
  r.Register<MissileAbilities>("MissileAbilities");
  // fireRate is the gap between bullets in seconds, so a smaller number fires faster. The default
  // 0.2 gives five bullets a second, while 5 would give one bullet every five seconds.
  r.Register<UIFireButton>("UIFireButton").Field("fireRate", &UIFireButton::fireRate);
  // The rotation speeds come as an A and B pair for each of the three zoom levels, six separate
  // values in all. Their names differ by a few letters, and a string paired with the wrong one of
  // these members would still compile, so compare both halves of a line when editing it.
  r.Register<CameraController>("CameraController")
      .Field("minYAngle", &CameraController::minYAngle)
      .Field("maxYAngle", &CameraController::maxYAngle)
      .Field("rotationSmoothTime", &CameraController::rotationSmoothTime)
      .Field("rotationSpeedZoomInA", &CameraController::rotationSpeedZoomInA)
      .Field("rotationSpeedZoomInB", &CameraController::rotationSpeedZoomInB)
      .Field("rotationSpeedMidA", &CameraController::rotationSpeedMidA)
      .Field("rotationSpeedMidB", &CameraController::rotationSpeedMidB)
      .Field("rotationSpeedZoomOutA", &CameraController::rotationSpeedZoomOutA)
      .Field("rotationSpeedZoomOutB", &CameraController::rotationSpeedZoomOutB)
      .Field("minZoom", &CameraController::minZoom)
      .Field("midZoom", &CameraController::midZoom)
      .Field("maxZoom", &CameraController::maxZoom)
      .Field("zoomSmoothTime", &CameraController::zoomSmoothTime)
      .Field("cameraPathPoints", &CameraController::cameraPathPoints)
      .Field("pathMoveSpeed", &CameraController::pathMoveSpeed)
      .Field("loopPath", &CameraController::loopPath)
      .Field("autoMoveOnStart", &CameraController::autoMoveOnStart)
      .Field("fireButton", &CameraController::fireButton);
  // Chained on here so that one call to RegisterWeaponComponents also runs the air support
  // registration; without this line a caller would have to make that call separately.
  RegisterAirSupportComponents();
}

}  // namespace kestrel
