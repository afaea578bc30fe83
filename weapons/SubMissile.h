#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/base/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class Rigidbody;
class TrailRenderer;
}  // namespace kestrel::platform

namespace kestrel {

// One bomblet of a cluster missile: falls and explodes on its first fast enough contact, or
// where it lies when its fuse runs out.
class SubMissile : public platform::Component {
 public:
  platform::TemplateRef explosionPrefab;
  float explosionRadius = 5.0f;
  float explosionForce = 500.0f;
  float explosionLifetime = 3.0f;
  std::string explosionSound;
  int32_t collisionLayers = platform::kAllLayers;
  float minVelocityForExplosion = 2.0f;
  // Seconds from the first frame until it explodes wherever it is.
  float fuseTime = 4.0f;
  bool hasExploded = false;
  platform::Handle<platform::Rigidbody> rb;
  platform::Handle<platform::TrailRenderer> trail;
  int32_t damageLayer = platform::kAllLayers;
  platform::AnimationCurve falloffCurve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);
  float maxDamage = 0.0f;

  void Explode(const glm::vec3& point);
  void ApplyExplosionForce(const glm::vec3& point);
  void ExplodeAfterDelay(float delay);
  void ExplodeTimeBased();

  void Start() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace kestrel
