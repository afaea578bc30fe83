#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class Camera;
class ParticleEffect;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// A strike missile that flies a quadratic Bézier curve from where it is released onto a moving
// target, bulging upwards and to the side away from the view's centre, speeding up towards the
// end and turning straight onto the target for the last stretch.
class ArcMissile : public platform::Component {
 public:
  float flightSpeed = 22.0f;
  float impactSpeed = 30.0f;
  float arcHeight = 15.0f;
  bool autoDetectSide = true;
  float sideArcMultiplier = 1.0f;
  float manualSideAmount = 0.0f;
  float arcPeakRatio = 0.6f;
  float scatterRadius = 5.0f;
  float launchDelay = 0.2f;
  float rotationSpeed = 200.0f;
  float rotationSmoothness = 0.35f;
  platform::Handle<platform::ParticleEffect> fuelParticle;
  platform::TemplateRef explosionParticle;
  int32_t enemyLayer = 0;
  float radius = 8.0f;
  int32_t damageLayer = platform::kAllLayers;
  platform::AnimationCurve falloffCurve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);
  float maxDamage = 0.0f;
  float progress = 0.0f;
  bool launched = false;
  bool hasExploded = false;
  platform::Handle<platform::GameObject> currentTarget;
  glm::vec3 scatterOffset{0.0f};
  std::vector<std::function<void()>> onExplode;
  platform::Handle<platform::Rigidbody> rb;
  platform::Handle<platform::Camera> mainCamera;
  platform::Handle<platform::GameObject> friendlyArrow;
  glm::vec3 startPoint{0.0f};
  glm::vec3 controlPoint{0.0f};
  glm::vec3 endPoint{0.0f};
  float totalPathLength = 0.0f;
  float distanceTraveled = 0.0f;
  float sideSign = 1.0f;

  void Launch();
  void MoveAlongArc();
  void FinalApproach();
  void Explode(const glm::vec3& point);
  void Deactivate();
  glm::vec3 GetBezierPoint(float t) const;
  glm::vec3 GetBezierTangent(float t) const;
  static float EstimateBezierLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                    int segments);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace kestrel
