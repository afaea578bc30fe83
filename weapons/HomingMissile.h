/*
 * Keeps a missile's tuning values in the same object as the state its flight phases pass to each
 * other. The flags isArcActive and isHoming say which step steers, and hasExploded overrides both.
 * Speeds are read at each steering step, so a change reaches a missile already in the air. Handles
 * can come back empty, so test the result of Get before using it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class ParticleEffect;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// Random bends like Diagonal, with the side drawn at ignition.
enum class ArcDirection : int32_t { Vertical = 0, Horizontal = 1, Diagonal = 2, Random = 3 };

// A support missile that coasts, swings through an arc and then homes on the enemy nearest the
// friendly unit at a limited turn rate, exploding only on its enemy layers.
class HomingMissile : public platform::Component {
 public:
  float initialSpeed = 20.0f;
  float homingSpeed = 25.0f;
  // Negative values dip the path towards the missile's underside, positive ones lift it.
  float arcHeight = -5.0f;
  float arcWidth = 0.0f;
  ArcDirection arcDirection = ArcDirection::Vertical;
  float arcDuration = 1.0f;
  bool useArc = true;
  float fuelIgnitionDelay = 2.0f;
  platform::Handle<platform::ParticleEffect> fuelParticle;
  platform::TemplateRef explosionParticle;
  float explosionEffectLifetime = 3.0f;
  // A layer mask used for both the enemy search and the collision test; at 0 no layer matches, so
  // no contact sets the missile off.
  int32_t enemyLayer = 0;
  bool customTarget = false;
  float detectionRange = 50.0f;
  float minLockDistance = 5.0f;
  float targetSearchInterval = 1.0f;
  // When false, the search is repeated every targetSearchInterval and may switch to another enemy.
  bool lockOnTarget = true;
  float maxRotationPerFrame = 5.0f;
  float rotationSmoothness = 0.3f;
  bool usePrediction = true;
  float predictionTime = 0.5f;
  bool isArcActive = false;
  bool isHoming = false;
  platform::Handle<platform::GameObject> currentTarget;
  // Measured in the last homing step to the aim point, which includes any prediction, and not to
  // the target's own position.
  float distanceToTarget = 0.0f;
  bool isTargetLocked = false;
  platform::Handle<platform::Rigidbody> rb;
  platform::Handle<platform::Rigidbody> targetRb;
  bool hasExploded = false;
  glm::vec3 arcStartDirection{0.0f, 0.0f, 1.0f};
  glm::vec3 arcRight{1.0f, 0.0f, 0.0f};
  glm::vec3 arcUp{0.0f, 1.0f, 0.0f};
  float arcTimer = 0.0f;
  float targetSearchTimer = 0.0f;
  // Unit length; the missile flies along it when no target is left.
  glm::vec3 lastValidDirection{0.0f, 0.0f, 1.0f};
  glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float radius = 8.0f;
  int32_t damageLayer = platform::kAllLayers;
  platform::AnimationCurve falloffCurve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);
  float maxDamage = 0.0f;
  platform::Handle<platform::GameObject> friendlyArrow;
  std::vector<std::function<void()>> onExplode;

  // Aims at `target` from now on instead of searching for one (strikes on a chosen target).
  void SetCustomTarget(platform::GameObject* target);

  void ActivateFuelAndArc();
  void ActivateHoming();
  void FindNearestEnemy();
  void Explode(const glm::vec3& point);
  void ReturnToPool();

  void Awake() override;
  void OnEnable() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  void ArcStep(float dt);
  void HomingStep(float dt);
  void SetTarget(platform::GameObject* target);
  void ShowArrow();
  // Set by OnEnable and used up by the first FixedUpdate that finds a body.
  bool launchPending_ = false;
};

}  // namespace kestrel
