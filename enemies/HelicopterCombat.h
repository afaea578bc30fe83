#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "enemies/DrivenVehicle.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class Rigidbody;
}

namespace kestrel {

class Enemy;
class HelicopterPlayerController;

enum class CombatMode : int32_t { Defensive = 0, Offensive = 1 };

// One helicopter behaviour for both sides. Defensive: the player's support helicopter, which
// picks the enemies threatening itself or the friendly unit, flies to them, hovers and fires,
// and leaves after `combatDuration`. Offensive: an enemy gunship that flies its unit's path to
// the shooting point and then attacks the friendly unit. It steers the hover body under it.
class HelicopterCombat : public platform::Component, public DrivenVehicle {
 public:
  CombatMode combatMode = CombatMode::Defensive;
  float helicopterDamage = 0.0f;
  platform::Handle<platform::GameObject> firePoint;
  platform::TemplateRef bulletTemplate;
  std::string enemyTag = "Enemy";
  bool autoFindEnemiesByTag = true;
  std::vector<platform::Handle<platform::GameObject>> enemies;
  float selfDefenseRange = 40.0f;
  platform::Handle<platform::GameObject> protectTarget;
  float protectRange = 30.0f;
  platform::Handle<platform::GameObject> offensiveTarget;
  float offensiveHoverDist = 20.0f;
  bool useEnemyPath = true;
  float waypointArriveDistance = 8.0f;
  float shootTriggerDistance = 12.0f;
  float fireRate = 8.0f;
  float bulletSpeed = 80.0f;
  float bulletLifetime = 3.0f;
  bool leadTarget = true;
  bool aiEnabled = true;
  float combatDuration = 20.0f;
  float aiMoveSpeed = 12.0f;
  float aiRotateSpeed = 90.0f;
  float aiFlightHeight = 15.0f;
  float aiVerticalModeTime = 3.0f;
  float aiEngageRange = 25.0f;
  float timePerTarget = 4.0f;
  // Physics layers while attacking the player / while supporting the player.
  int32_t offensiveLayer = 20;
  int32_t defensiveLayer = 21;
  platform::Handle<platform::GameObject> gunEffect;
  platform::Handle<platform::GameObject> damageEffect;
  std::string impactClip;
  platform::Handle<platform::GameObject> currentTarget;
  float combatTimer = 0.0f;
  std::string aiState;
  bool isFiring = false;
  int32_t currentPathIndex = 0;
  bool hasReachedShootPoint = false;
  bool pathComplete = false;
  platform::Handle<HelicopterPlayerController> controller;
  platform::Handle<Enemy> enemy;
  float fireCooldown = 0.0f;
  float targetTimer = 0.0f;
  platform::Handle<platform::GameObject> friendlyArrow;
  platform::Handle<platform::GameObject> enemyArrow;
  platform::Handle<platform::GameObject> destroyHeli;
  // Set once the helicopter has gone (left or crashed) and is waiting to be removed.
  bool ended = false;

  platform::GameObject* FindBestTarget() const;
  // The bullet fired, or nullptr when the gun did not fire.
  platform::GameObject* TryFire(platform::GameObject* target);
  glm::vec3 CalcAimDirection(const platform::GameObject& target) const;
  void AIRotateToward(const glm::vec3& point);
  void AIMoveToward(const glm::vec3& point);
  void AIHoverAtHeight(float height);
  void RunDefensive();
  void RunOffensive();
  void RunOffensiveFirePhase();
  void AutoFindEnemies();
  void DestroyHelicopter();
  void SetMode(CombatMode mode);
  void ResetPath();
  void RegisterEnemy(platform::GameObject* t);
  void UnregisterEnemy(platform::GameObject* t);

  // DrivenVehicle: a gunship's unit hands over its path and lets this fly it.
  void SetWaypoints(std::span<const platform::Handle<platform::GameObject>> points) override;
  bool isHelicopter() const override { return true; }

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Routine Climb();
  platform::Routine LifetimeWithLeaving();
  platform::Routine Crash();
  void End();
  void StopGun();
  void PushForce(const glm::vec3& force);
  platform::Rigidbody* Body() const;
};

// The helicopters' components and their authored fields.
void RegisterHelicopterComponents();

}  // namespace kestrel
