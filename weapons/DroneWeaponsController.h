#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class Camera;
}

namespace kestrel {

class OffScreenSpawner;

// The weapon platform of a fight: fires the three guns from the fire points that hang under the
// aiming camera, along the line through the centre of the screen. One per combat level.
class DroneWeaponsController : public platform::Component {
 public:
  static DroneWeaponsController* instance();

  platform::Handle<platform::GameObject> firePoint;
  platform::Handle<platform::GameObject> missilePoint;
  platform::Handle<platform::GameObject> hellFirePoint;
  platform::Handle<platform::GameObject> homingFirePoint;
  platform::Handle<platform::GameObject> clusterMissilePoint;
  platform::Handle<platform::GameObject> hyperSonicPoint;
  platform::Handle<platform::Camera> mainCam;
  platform::Handle<platform::GameObject> centerCross;
  platform::TemplateRef bulletTemplate;
  platform::TemplateRef missileTemplate;
  platform::TemplateRef hellFireTemplate;
  platform::TemplateRef homingMissileTemplate;
  platform::TemplateRef clusterMissileTemplate;
  platform::TemplateRef hyperSonicMissileTemplate;
  platform::TemplateRef multipleTarget;   // thrown for a salvo from off screen
  platform::TemplateRef inVisibleTarget;  // thrown for a salvo of arc missiles
  platform::Handle<OffScreenSpawner> offScreenSpawner;
  platform::TemplateRef airCraftTemplate;
  platform::TemplateRef airCraftTargetTemplate;
  platform::TemplateRef helicopterTemplate;  // the marker thrown for a chosen-spot strike
  // The latest marker thrown; an aircraft flies at the marker that called it.
  platform::Handle<platform::GameObject> airCraftTargetTransform;
  float bulletSpeed = 100.0f;
  float missileSpeed = 70.0f;
  float hellFireSpeed = 50.0f;
  float flightLifeTime = 8.0f;
  // The layer of the player's projectiles: they never collide with one another, or a burst of
  // fire would blow itself up in front of the camera.
  int32_t projectileLayer = 9;
  // The attribution token of the first shot ever (configuration).
  std::string firstShotEventToken = "fshot";

  void BulletShoot();
  void MissileShoot();
  void HellFireShoot();
  void ShootFromPoint(platform::GameObject* point, const platform::TemplateRef& recipe, float speed,
                      std::string_view handlerName);
  // Support missiles of the card abilities: new objects (not pooled) that fly on their own and
  // carry `damage` at their centre. Returns the missile, or nullptr when nothing launched.
  platform::GameObject* ShootSuperWeapon(platform::GameObject* point,
                                         const platform::TemplateRef& recipe, float damage,
                                         std::string_view componentName);
  platform::GameObject* HomingMissileShoot(float damage);
  platform::GameObject* ClusterMissileShoot(float damage);
  platform::GameObject* HyperSonicMissileShoot(float damage);
  // Throws a target along the aim line and, once it is down, has three strike missiles fired at
  // it from off screen.
  void OrderToMultipleMissiles(float damage);
  // The same with `missileNo` arc missiles rising from below the view.
  void OrderToMultipleMissilesByPointer(float damage, int missileNo);
  // An air strike: on the unit nearest the friendly unit, or (customTarget) on a marker thrown
  // along the aim line. Returns the aircraft or the marker, or nullptr when nothing started.
  platform::GameObject* OrderToAirCraft(bool customTarget, float damage);
  // Calls a helicopter in from beyond the view: the player's support (def) that stays
  // `combatDuration` seconds, or one that attacks the friendly unit. nullptr when none came.
  platform::GameObject* SummonHelicopter(float damage, float combatDuration, bool def);
  // The aiming camera's child of that name, or nullptr (with a warning).
  platform::GameObject* FindPoint(std::string_view pointName);
  // The unit direction of the ray through the centre of the screen; zero without a camera.
  glm::vec3 AimDirection() const;

  // Shots fired by each gun in this fight, and shots whose explosion damaged a unit (for
  // summaries). Index 0 small gun, 1 medium, 2 large.
  std::array<int32_t, 3> shots{};
  std::array<int32_t, 3> hits{};
  // A shot of weapon kind 1, 2 or 3 damaged at least one unit.
  void RecordHit(int weaponType);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Routine MultipleMissiles(float damage);
  platform::Routine MultipleMissilesByPointer(float damage, int missileNo);
  // The thrown target, flying along the aim line at `speed`; nullptr without one.
  platform::GameObject* ThrowTarget(const platform::TemplateRef& recipe, float speed,
                                    bool warnWithoutBody);
};

}  // namespace kestrel
