#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "combat/PoolManager.h"
#include "platform/base/AnimationCurve.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "weapons/CorkscrewFrameCache.h"

namespace kestrel::platform {
class BoxCollider;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// The pooled projectile of the small gun (bullets) and the medium gun (rockets): corkscrew
// flight set as a velocity every physics step, an explosion with area damage on the first
// contact, effects from the pool, and back to the pool after its flight or after the impact.
class BulletHandler : public platform::Component, public Poolable {
 public:
  // Layer whose objects take the iron impact sound.
  static constexpr int kIronLayer = 12;

  int32_t id = 0;
  platform::Handle<platform::GameObject> bullet;
  platform::TemplateRef destroySFX;
  platform::TemplateRef ironDestroySFX;
  platform::TemplateRef fireSFX;
  float sfxLifetime = 3.0f;
  float radius = 8.0f;
  float maxDamage = 0.0f;
  platform::AnimationCurve falloffCurve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);
  int32_t damageLayer = platform::kAllLayers;
  float explosionForce = 600.0f;
  float upwardsModifier = 0.0f;
  platform::BlockVector<platform::TemplateRef> bulletEffects;  // shots are built mid-fight
  bool missile = true;
  bool applyDamageOnce = true;
  bool hasExploded = false;
  glm::vec3 target{0.0f};
  float speed = 30.0f;
  platform::Handle<platform::GameObject> trackingTarget;
  float trackingStrength = 5.0f;
  float spiralRadius = 2.0f;
  float angularSpeed = 12.566371f;
  float radiusGrowth = 0.0f;
  bool randomPhase = true;
  glm::vec3 waveDirection{0.0f, 1.0f, 0.0f};
  float waveAmplitude = 1.0f;
  float waveFrequency = 3.0f;
  bool randomWavePhase = true;
  float extraVehiclesDamage = 0.0f;
  float extraWheelVehiclesDamage = 0.0f;
  float extraTrackedVehiclesDamage = 0.0f;
  float extraHelicopterDamage = 0.0f;
  bool stop = false;
  platform::Handle<platform::BoxCollider> collider;
  platform::Handle<platform::Rigidbody> rb;
  float spawnTime = 0.0f;
  float spiralPhaseOffset = 0.0f;
  float wavePhaseOffset = 0.0f;
  glm::vec3 scatterOffset{0.0f};
  bool initialized = false;

  void SetInfos(const glm::vec3& TargetDirection, float Speed, const glm::vec3& scatterOffset);
  void Explode(const glm::vec3& point, platform::GameObject* collidedObj, bool doNotExplode);
  void FinishTheMissile();
  // The pool takes it back: a projectile that never hit bursts in the air.
  void OnReturnedToPool() override { FinishTheMissile(); }

  // Weapon kind and id letter of its kill reports.
  int weaponType() const { return missile ? 2 : 1; }
  char idPrefix() const { return missile ? 'M' : 'B'; }

  // Takes the level's damage once; the card abilities call it first so that their bonus adds
  // to it whichever component starts first.
  void TakeDamageValue();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  void SpawnFireEffect();
  void NewPhases();
  bool damageTaken_ = false;
  // A shot on a straight course keeps its flight axes from step to step.
  CorkscrewFrameCache frames_;
};

void RegisterWeaponComponents();

}  // namespace kestrel
