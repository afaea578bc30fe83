#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/EnemyType.h"
#include "combat/LevelRecords.h"
#include "combat/WaveUnit.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/SharedString.h"

namespace kestrel::platform {
class Animator;
class Image;
class ParticleEffect;
}  // namespace kestrel::platform

namespace kestrel {

// One enemy unit of any kind: walks its path (or is driven), starts its attack near its
// shooting point, fires at the friendly unit, releases follow-up units, takes damage from the
// player's weapons through SetHP, and dies once.
class Enemy : public WaveUnit {
 public:
  int32_t waveId = 0;
  int32_t reward = 0;
  bool orginal = false;
  bool killed = false;
  platform::TemplateRef destroySfx;
  bool vehicles = false;
  bool truckVehicles = false;  // tracked vehicles
  bool WheelVehicles = false;
  bool helicopter = false;
  bool soldier = false;
  EnemyType enemyType = EnemyType::Soldier;
  float hp = 0.0f;
  float maxHp = 0.0f;
  float damage = 0.0f;
  float moveSpeed = 3.0f;
  float rotationSpeed = 120.0f;
  // Units come and go all fight long; their lists live in the block heap with them.
  std::vector<platform::Handle<platform::GameObject>,
              platform::BlockAllocator<platform::Handle<platform::GameObject>>>
      pathPoints;
  platform::SharedString uiIcon;  // shared: every unit of a kind carries the same icon name
  platform::Handle<platform::Image> currentHpbar;
  platform::Handle<platform::GameObject> currentPointer;
  platform::Handle<platform::GameObject> arrow;
  platform::Handle<platform::GameObject> startShooting;
  platform::Handle<platform::GameObject> gunMachine;
  platform::Handle<platform::ParticleEffect> gunShotLight;
  platform::Handle<platform::GameObject> gunStartPos;
  platform::TemplateRef bulletTemplate;
  std::vector<EnemyItem> enemyItems;
  platform::TemplateRef DestroyedObj_;
  float bulletSpeed = 20.0f;
  int32_t currentPointIndex = 0;
  bool endMovement = false;
  bool hasStartedShooting = false;
  platform::Handle<platform::Animator> anim;
  float bulletShootingRateTime = 0.3f;
  float rotationStartDistance = 1.5f;
  float arriveDistance = 0.1f;
  float shootTriggerDistance = 2.0f;
  bool activeStaticMove = true;
  bool hasVehicleController = false;
  platform::Handle<platform::Component> vehicleController;
  float firstDelayTime = 10.0f;

  // Takes `number` points of damage; with checkKill, a unit at or below 0 dies at once.
  void SetHP(float number, bool checkKill);
  // Handles the death once; later calls do nothing.
  void checkDie();

  // Attacks.
  void ShootBullet();
  void GunShipShoot();
  void SoliderShoot();
  void TankShoot();
  platform::Routine ThrowMissile();
  void MakeMissile();
  platform::Routine ToTakeOff();
  void TruckFuelExpoald();
  // Deaths.
  void SoliderDie();
  void TruckDestroyed();

  // WaveUnit.
  void JoinWave(const EnemyItem& item, bool orginal, int32_t waveid,
                platform::Handle<platform::GameObject> arrow) override;
  void LeaveWithoutDying() override;
  EnemyType unitType() const override { return enemyType; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Every unit that has woken and is not yet destroyed, in no particular order: callers check
  // IsDestroyed and activeInHierarchy themselves, as a walk over the scene would.
  static const std::vector<Enemy*>& Woken();

 private:
  void SettleStartingHp();
  void StartAttack(bool driven);
  void RemoveMarkers();
  bool DriverStoppedAtShootingPoint() const;
  bool left_ = false;  // taken off its wave without dying
  bool hpBarTried_ = false;
  bool startingHpSettled_ = false;
  platform::Handle<platform::GameObject> hpBarRoot_;
  // World positions of the path points and the shooting point, read once at start: they are
  // fixed points of the level controller, and every unit reads them every frame.
  std::vector<glm::vec3, platform::BlockAllocator<glm::vec3>> pathPositions_;
  std::optional<glm::vec3> shootingPosition_;
  platform::Handle<platform::Component> rollLock_;
};

}  // namespace kestrel
