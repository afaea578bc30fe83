#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "combat/PoolManager.h"
#include "platform/base/AnimationCurve.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class BoxCollider;
class ParticleEffect;
class Rigidbody;
class ScreenEffect;
}  // namespace kestrel::platform

namespace kestrel {

enum class MissileState : int32_t { Drop = 0, Ignition = 1, Arc = 2, Homing = 3 };

// The large gun's pooled hellfire: drops clear of the drone, ignites, swings towards the point
// the laser designator marks and then homes on it, so the player steers it with the aim cross.
class FireLaserControl : public platform::Component, public Poolable {
 public:
  int32_t id = 0;
  platform::TemplateRef destroySFX;
  platform::TemplateRef fireSFX;
  float sfxLifetime = 3.0f;
  float radius = 8.0f;
  float maxDamage = 0.0f;
  platform::AnimationCurve falloffCurve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);
  float explosionForce = 600.0f;
  float upwardsModifier = 0.0f;
  int32_t damageLayer = platform::kAllLayers;
  platform::BlockVector<platform::TemplateRef> explodsEffects;
  platform::Handle<platform::GameObject> backFireLight;
  platform::Handle<platform::GameObject> launcherEffect;
  platform::Handle<platform::ParticleEffect> backFireSmock;
  bool missile = true;
  bool applyDamageOnce = true;
  bool hasExploded = false;
  platform::Handle<platform::BoxCollider> collider;
  platform::Handle<platform::GameObject> bullet;
  glm::vec3 target{0.0f};
  float speed = 30.0f;
  bool isLaserGuided = true;
  float turningRate = 150.0f;
  float dropTime = 0.3f;
  float dropForce = 2.0f;
  float ignitionDelay = 0.4f;
  float arcDuration = 1.2f;
  float arcUpwardForce = 8.0f;
  glm::vec3 laserTargetPosition{0.0f};
  platform::Handle<platform::Rigidbody> rb;
  bool stop = false;
  MissileState currentState = MissileState::Drop;
  float stateTimer = 0.0f;
  platform::Handle<platform::ScreenEffect> glitch;
  float extraVehiclesDamage = 0.0f;
  float extraWheelVehiclesDamage = 0.0f;
  float extraTrackedVehiclesDamage = 0.0f;
  float extraSoliderDamage = 0.0f;
  bool initialized = false;

  void SetInfos(const glm::vec3& TargetDirection, float Speed);
  void SetLaserTarget(const glm::vec3& hitPoint) { laserTargetPosition = hitPoint; }
  void Explode(const glm::vec3& point, platform::GameObject* collidedObj, bool doNotExplode);
  void FinishTheMissile();
  void OnReturnedToPool() override { FinishTheMissile(); }

  // Follows the designator's point in its homing phase (false when the scene has no
  // designator: the flight then keeps to its launch direction).
  bool guided() const { return isLaserGuided && designated_; }

  // Takes the level's damage once; the card abilities call it first so that their bonus adds
  // to it whichever component starts first.
  void TakeDamageValue();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void Impact(const glm::vec3& point, platform::GameObject* other, float returnDelay, bool contact);
  void ShowEngine(bool on);
  void HideFlight();
  void ReleaseDesignator();
  void SpawnFireEffect();
  bool damageTaken_ = false;
  bool designated_ = true;
};

}  // namespace kestrel
