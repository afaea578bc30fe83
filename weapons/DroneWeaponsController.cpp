/*
 * Turns fire orders into flying objects, aimed along the ray through the centre of the screen.
 * Awake claims the single instance and Start looks up the fire points under the camera; a shot
 * whose point is null does not launch. The three guns spend LevelHandler ammunition and go through
 * ShootFromPoint, which takes shots from the pool when there is one. Card weapons go through
 * ShootSuperWeapon or their own methods, which create new objects and write the card's damage into
 * them. The two salvo orders run as routines that throw a target, wait, and then hand it to the
 * shared OffScreenSpawner.
 */
#include "weapons/DroneWeaponsController.h"

#include "combat/LevelHandler.h"
#include "combat/PoolManager.h"
#include "enemies/HelicopterCombat.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/SingleInstance.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/Animator.h"
#include "platform/present/Vibration.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/PrefsKeys.h"
#include "weapons/AirCraftController.h"
#include "weapons/AircraftCustomTarget.h"
#include "weapons/BulletHandler.h"
#include "weapons/ClusterMissile.h"
#include "weapons/FireLaserControl.h"
#include "weapons/HomingMissile.h"
#include "weapons/OffScreenSpawner.h"
#include "weapons/SuperWeaponMissile.h"
#include "weapons/WeaponHud.h"

namespace kestrel {

using platform::GameObject;
using platform::SingleInstance;

DroneWeaponsController* DroneWeaponsController::instance() {
  return SingleInstance<DroneWeaponsController>::Get();
}

void DroneWeaponsController::Awake() {
  // An instance that fails to claim the slot leaves here, before it looks up any object or changes
  // the layer collisions.
  if (!SingleInstance<DroneWeaponsController>::Claim(*this))
    return;
  mainCam = platform::Camera::main();
  if (offScreenSpawner.Get() == nullptr)
    offScreenSpawner =
        platform::Handle<OffScreenSpawner>(platform::FindObjectOfType<OffScreenSpawner>());
  // The range check keeps an index outside the physics layers from reaching IgnoreLayerCollision;
  // with such a value the layer collisions stay as they were.
  if (projectileLayer >= 0 && projectileLayer < platform::kLayerCount)
    platform::Physics::IgnoreLayerCollision(projectileLayer, projectileLayer, true);
}

void DroneWeaponsController::OnDestroy() {
  SingleInstance<DroneWeaponsController>::Release(*this);
}

void DroneWeaponsController::Start() {
  // Second try for the camera and the spawner, for a scene where they could not be found yet
  // during Awake. The camera must be settled before the FindPoint calls below, which search among
  // its children.
  if (mainCam.Get() == nullptr)
    mainCam = platform::Camera::main();
  if (offScreenSpawner.Get() == nullptr)
    offScreenSpawner =
        platform::Handle<OffScreenSpawner>(platform::FindObjectOfType<OffScreenSpawner>());
  firePoint = FindPoint("FirePoint");
  homingFirePoint = FindPoint("HomingMissilePoint");
  clusterMissilePoint = FindPoint("ClusterMissilePoint");
  missilePoint = FindPoint("MissilePoint");
  hellFirePoint = FindPoint("HellFireMissilePoint");
  hyperSonicPoint = FindPoint("HyperSonicPoint");
  if (WeaponHud* hud = WeaponHud::Current())
    centerCross = hud->CenterCross();
}

// Kinds 1 to 3 map to indices 0 to 2, so the hellfire's kind 3 is counted in hits[2]. Other values
// are ignored rather than written outside the array.
void DroneWeaponsController::RecordHit(int weaponType) {
  if (weaponType >= 1 && weaponType <= 3)
    hits[static_cast<size_t>(weaponType - 1)] += 1;
}

GameObject* DroneWeaponsController::FindPoint(std::string_view pointName) {
  platform::Camera* cam = mainCam.Get();
  // Without a camera the result is nullptr and nothing is logged; the warning below is for a
  // camera that lacks the child.
  if (cam == nullptr)
    return nullptr;
  platform::Transform* child = cam->transform().Find(pointName);
  if (child == nullptr) {
    platform::LogWarning("Point '" + std::string(pointName) + "' not found under Main Camera!");
    return nullptr;
  }
  return &child->gameObject();
}

glm::vec3 DroneWeaponsController::AimDirection() const {
  platform::Camera* cam = mainCam.Get();
  if (cam == nullptr)
    return glm::vec3(0.0f);
  // The screen's midpoint in pixels: a 1920 by 1080 screen gives (960, 540).
  const platform::Ray ray = cam->ScreenPointToRay(
      glm::vec2(platform::Screen::width() * 0.5f, platform::Screen::height() * 0.5f));
  const float len = glm::length(ray.direction);
  // The length test avoids dividing by zero; a ray with no usable direction gives the zero vector,
  // so callers cannot count on a unit length.
  return len > platform::kEpsilon ? ray.direction / len : glm::vec3(0.0f);
}

void DroneWeaponsController::BulletShoot() {
  GameManager* manager = GameManager::instance();
  // The first-shot event is tracked only while the preference is absent and the level is at most
  // 1, or there is no GameManager. The preference is written even when no attribution service
  // exists, so the event is not sent later either.
  if (!platform::PlayerPrefs::HasKey(PrefsKeys::firstshot) &&
      (manager == nullptr || manager->currentlevel <= 1)) {
    if (AttributionService* attribution = GameServices::Current().attribution)
      attribution->TrackEvent(firstShotEventToken);
    platform::PlayerPrefs::SetInt(PrefsKeys::firstshot, 1);
  }
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr || level->smallGun < 1 || bulletTemplate.empty())
    return;
  // Only a stored value of 1 turns the vibration off.
  if (platform::PlayerPrefs::GetInt(PrefsKeys::NoVib) != 1)
    platform::Vibration::Vibrate(10);
  level->smallGun -= 1;
  shots[0] += 1;
  if (WeaponHud* hud = WeaponHud::Current())
    hud->SetAmmoText();
  // Unlike the two missile guns, this one starts no HUD timer, so ammunition alone limits it here.
  ShootFromPoint(firePoint.Get(), bulletTemplate, bulletSpeed, "BulletHandler");
  if (GameObject* cross = centerCross.Get()) {
    if (platform::Animator* anim = cross->GetComponent<platform::Animator>())
      anim->Rebind();
  }
}

void DroneWeaponsController::MissileShoot() {
  WeaponHud* hud = WeaponHud::Current();
  LevelHandler* level = LevelHandler::instance();
  // The reload timer lives in the HUD: while it runs the call does nothing and costs no
  // ammunition. Without a HUD there is no reload wait, and only the remaining rounds limit the
  // gun.
  if ((hud != nullptr && hud->IsMissileTimerRunning()) || level == nullptr || level->mediumGun <= 0)
    return;
  level->mediumGun -= 1;
  shots[1] += 1;
  if (hud != nullptr) {
    hud->SetAmmoText();
    hud->StartMissileTimer();
  }
  ShootFromPoint(missilePoint.Get(), missileTemplate, missileSpeed, "BulletHandler");
}

void DroneWeaponsController::HellFireShoot() {
  WeaponHud* hud = WeaponHud::Current();
  LevelHandler* level = LevelHandler::instance();
  if ((hud != nullptr && hud->IsHellFireTimerRunning()) || level == nullptr || level->largeGun <= 0)
    return;
  // The round is taken off before the shot is made because FireLaserControl::SetInfos reads
  // largeGun as the shot's id. With 5 rounds left, this shot gets id 4.
  level->largeGun -= 1;
  shots[2] += 1;
  if (hud != nullptr) {
    hud->SetAmmoText();
    hud->StartHellFireTimer();
  }
  ShootFromPoint(hellFirePoint.Get(), hellFireTemplate, hellFireSpeed, "FireLaserControl");
}

// Launches one gun shot from the given point and passes the aim to the component called
// handlerName. A handler that is missing or of another type makes both casts give nullptr, and the
// shot then keeps whatever direction and speed it already had.
void DroneWeaponsController::ShootFromPoint(GameObject* point, const platform::TemplateRef& recipe,
                                            float speed, std::string_view handlerName) {
  if (point == nullptr || recipe.empty() || mainCam.Get() == nullptr)
    return;
  const glm::vec3 d = AimDirection();
  const glm::quat rotation = platform::LookRotation(d);
  PoolManager* pool = PoolManager::Instance();
  GameObject* shot = nullptr;
  if (pool != nullptr) {
    shot = pool->Get(recipe, point->transform().position(), rotation);
    // The return is booked at launch, so a shot that hits nothing still goes back after
    // flightLifeTime, 8 seconds by default. The branch without a pool mirrors this with a timed
    // Destroy.
    if (shot != nullptr)
      pool->ReturnAfter(shot, flightLifeTime);
  } else {
    shot = platform::Instantiate(recipe.name, point->transform().position(), rotation);
    if (shot != nullptr)
      platform::Destroy(shot, flightLifeTime);
  }
  if (shot == nullptr)
    return;
  platform::Component* handler = shot->GetComponentByTypeName(handlerName);
  if (auto* bullet = dynamic_cast<BulletHandler*>(handler))
    bullet->SetInfos(d, speed, glm::vec3(0.0f));
  else if (auto* hellfire = dynamic_cast<FireLaserControl*>(handler))
    hellfire->SetInfos(d, speed);
}

GameObject* DroneWeaponsController::ShootSuperWeapon(GameObject* point,
                                                     const platform::TemplateRef& recipe,
                                                     float damage, std::string_view componentName) {
  if (point == nullptr || recipe.empty() || mainCam.Get() == nullptr) {
    // Names the first thing found missing, in the order fire point, template, camera; if several
    // are missing, the others show up only once that one is set.
    platform::LogError("ShootSuperWeapon: missing " +
                       std::string(point == nullptr ? "fire point"
                                   : recipe.empty() ? "missile template"
                                                    : "camera") +
                       " for " + std::string(componentName));
    return nullptr;
  }
  const glm::vec3 d = AimDirection();
  GameObject* missile =
      platform::Instantiate(recipe.name, point->transform().position(), platform::LookRotation(d));
  if (missile == nullptr)
    return nullptr;
  platform::Component* c = missile->GetComponentByTypeName(componentName);
  // The damage field is set through the concrete type, so a new kind of support missile needs its
  // own branch here. Without one it still launches but keeps its template's damage.
  if (auto* strike = dynamic_cast<SuperWeaponMissile*>(c))
    strike->maxDamage = damage;
  else if (auto* homing = dynamic_cast<HomingMissile*>(c))
    homing->maxDamage = damage;
  else if (auto* cluster = dynamic_cast<ClusterMissile*>(c))
    cluster->maxDamage = damage;
  return missile;
}

GameObject* DroneWeaponsController::HomingMissileShoot(float damage) {
  return ShootSuperWeapon(homingFirePoint.Get(), homingMissileTemplate, damage, "HomingMissile");
}

GameObject* DroneWeaponsController::ClusterMissileShoot(float damage) {
  return ShootSuperWeapon(clusterMissilePoint.Get(), clusterMissileTemplate, damage,
                          "ClusterMissile");
}

GameObject* DroneWeaponsController::HyperSonicMissileShoot(float damage) {
  return ShootSuperWeapon(hyperSonicPoint.Get(), hyperSonicMissileTemplate, damage,
                          "SuperWeaponMissile");
}

// Both salvo routines check the template, hyperSonicPoint and the camera before calling this; the
// point is used here without a test, so a new caller must check it too.
GameObject* DroneWeaponsController::ThrowTarget(const platform::TemplateRef& recipe, float speed,
                                                bool warnWithoutBody) {
  GameObject* point = hyperSonicPoint.Get();
  const glm::vec3 d = AimDirection();
  GameObject* target =
      platform::Instantiate(recipe.name, point->transform().position(), platform::LookRotation(d));
  if (target == nullptr)
    return nullptr;
  if (auto* body = target->GetComponent<platform::Rigidbody>())
    body->AddForce(d * speed, platform::ForceMode::VelocityChange);
  else if (warnWithoutBody)
    platform::LogWarning("Multiple Target has no Rigidbody!");
  return target;
}

GameObject* DroneWeaponsController::OrderToAirCraft(bool customTarget, float damage) {
  // This branch only throws the marker and remembers it in airCraftTargetTransform; no aircraft is
  // created here. The marker carries the damage in its AircraftCustomTarget.
  if (customTarget) {
    GameObject* point = hyperSonicPoint.Get();
    if (airCraftTargetTemplate.empty() || point == nullptr)
      return nullptr;
    const glm::vec3 d = AimDirection();
    GameObject* marker = platform::Instantiate(
        airCraftTargetTemplate.name, point->transform().position(), platform::LookRotation(d));
    if (marker == nullptr)
      return nullptr;
    if (auto* body = marker->GetComponent<platform::Rigidbody>())
      body->AddForce(d * 300.0f, platform::ForceMode::VelocityChange);
    if (auto* m = marker->GetComponent<AircraftCustomTarget>())
      m->maxDamage = damage;
    airCraftTargetTransform = platform::Handle<GameObject>(marker);
    return marker;
  }
  if (airCraftTemplate.empty())
    return nullptr;
  // The aircraft starts at a fixed world position, 500 units along negative x, whatever the camera
  // is looking at.
  GameObject* aircraft = platform::Instantiate(
      airCraftTemplate.name, glm::vec3(-500.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
  if (aircraft == nullptr)
    return nullptr;
  if (auto* strike = aircraft->GetComponentInChildren<SuperWeaponMissile>(true))
    strike->maxDamage = damage;
  // The aircraft fires pooled missiles, not a child: without this the card's damage would be
  // lost and every missile would strike with the template's.
  if (auto* a = aircraft->GetComponent<AirCraftController>()) {
    a->missileDamage = damage;
    a->hasMissileDamage = true;
  }
  return aircraft;
}

GameObject* DroneWeaponsController::SummonHelicopter(float damage, float combatDuration, bool def) {
  if (helicopterTemplate.empty() || mainCam.Get() == nullptr)
    return nullptr;
  const glm::vec3 d = AimDirection();
  platform::Random& random = platform::Random::Shared();
  const float a = random.Range(100.0f, 120.0f);
  const float b = random.Range(50.0f, 80.0f);
  // The start is a world position built from the aim direction, not from the camera's position.
  // Aiming along +z, d = (0, 0, 1), gives x from 100 to 120, y = 40 and z from 150 to 180.
  GameObject* heli = platform::Instantiate(
      helicopterTemplate.name, glm::vec3(100.0f * d.x + a, 100.0f * d.y + 40.0f, 100.0f * d.z + b),
      glm::quat(1, 0, 0, 0));
  if (heli == nullptr)
    return nullptr;
  if (auto* combat = heli->GetComponent<HelicopterCombat>()) {
    combat->helicopterDamage = damage;
    combat->combatDuration = combatDuration;
    // One flag sets both fields, so a defensive helicopter finds enemies by tag and an offensive
    // one does not.
    combat->autoFindEnemiesByTag = def;
    combat->combatMode = def ? CombatMode::Defensive : CombatMode::Offensive;
  }
  return heli;
}

void DroneWeaponsController::OrderToMultipleMissiles(float damage) {
  StartRoutine(MultipleMissiles(damage));
}

void DroneWeaponsController::OrderToMultipleMissilesByPointer(float damage, int missileNo) {
  StartRoutine(MultipleMissilesByPointer(damage, missileNo));
}

platform::Routine DroneWeaponsController::MultipleMissiles(float damage) {
  if (multipleTarget.empty() || hyperSonicPoint.Get() == nullptr ||
      offScreenSpawner.Get() == nullptr || mainCam.Get() == nullptr) {
    platform::LogError("OrderToMultipleMissiles: Missing reference!");
    co_return;
  }
  // The target is kept as a handle, not a raw pointer, because the routine is suspended for two
  // seconds and the object may be gone by then. The spawner is fetched and checked again after the
  // wait for the same reason.
  const platform::Handle<GameObject> target(ThrowTarget(multipleTarget, 600.0f, true));
  co_await platform::WaitForSeconds{2.0f};
  OffScreenSpawner* spawner = offScreenSpawner.Get();
  if (spawner == nullptr)
    co_return;
  // Both salvo routines share one spawner and leave their settings in it, so each must set all
  // four fields before AddTarget. A field left out would keep the value of the previous salvo.
  spawner->spawnPlane = SpawnPlane::HorizontalXZ;
  spawner->maxDamage = damage;
  spawner->maxSpawnedObjects = 3;
  spawner->missilesPerTarget = 3;
  spawner->AddTarget(target.Get(), false);
  platform::LogInfo("Multiple Missiles Target spawned successfully.");
}

platform::Routine DroneWeaponsController::MultipleMissilesByPointer(float damage, int missileNo) {
  if (inVisibleTarget.empty() || hyperSonicPoint.Get() == nullptr ||
      offScreenSpawner.Get() == nullptr || mainCam.Get() == nullptr)
    co_return;
  const platform::Handle<GameObject> target(ThrowTarget(inVisibleTarget, 1000.0f, false));
  // The wait is one second against two in the other salvo, and the target is thrown faster, at
  // 1000 instead of 600.
  co_await platform::WaitForSeconds{1.0f};
  OffScreenSpawner* spawner = offScreenSpawner.Get();
  if (spawner == nullptr)
    co_return;
  spawner->spawnPlane = SpawnPlane::VerticalXY;
  spawner->maxDamage = damage;
  // Both limits get missileNo, so an order for 5 missiles sets the total and the count per target
  // to 5.
  spawner->maxSpawnedObjects = missileNo;
  spawner->missilesPerTarget = missileNo;
  spawner->AddTarget(target.Get(), true);
}

}  // namespace kestrel
