#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/AnimationCurve.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class Collider;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// The fast strike missile (hypersonic shot, air strike, salvo): flies along its direction,
// steered with an overshooting ease towards a target object when it has one, and explodes on
// any contact.
class SuperWeaponMissile : public platform::Component {
 public:
  platform::TemplateRef destroySFX;
  platform::TemplateRef fireSFX;
  float radius = 8.0f;
  float maxDamage = 0.0f;
  platform::AnimationCurve falloffCurve = platform::AnimationCurve::EaseInOut(0, 1, 1, 0);
  glm::vec3 scatterOffset{0.0f};
  float explosionForce = 600.0f;
  float upwardsModifier = 0.0f;
  int32_t damageLayer = platform::kAllLayers;
  platform::TemplateRef explode;
  bool hasExploded = false;
  platform::Handle<platform::Collider> collider;
  glm::vec3 target{0.0f};
  float speed = 30.0f;
  // Strikes come and go all fight long: the callbacks live in the block heap.
  platform::BlockVector<std::function<void()>> onExplode;
  platform::Handle<platform::Rigidbody> rb;
  bool stop = false;
  platform::Handle<platform::GameObject> targetPos;
  float trackingStrength = 5.0f;
  float overshootAmount = 1.2f;
  // Seconds its effects stay before they are cleared away.
  float effectLifetime = 5.0f;

  void SetInfos(const glm::vec3& TargetDirection, float Speed, const glm::vec3& scatter);
  void Explode(const glm::vec3& point);

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
};

}  // namespace kestrel
