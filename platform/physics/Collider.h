#pragma once

#include <glm/glm.hpp>

#include "platform/base/Bounds.h"
#include "platform/base/Ray.h"
#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

namespace kestrel::platform {

class Rigidbody;

namespace detail {
struct ColliderState;
enum class ShapeKind { Box, Sphere, Capsule, Mesh, Terrain, Wheel, Character };
}  // namespace detail

// A shape that takes part in contacts and queries. Without a Rigidbody on its object or an
// ancestor it is static: it never moves by itself, but moving its transform is seen by the next
// fixed step. Shapes are scaled by the object's lossy scale.
//
// A trigger collider reports overlaps (OnTriggerEnter/Stay/Exit) instead of colliding. Trigger
// and collision reports need a Rigidbody on at least one side (kinematic counts for triggers;
// a collision report needs a dynamic body). The collision matrix (Physics::IgnoreLayerCollision)
// uses the layer of each collider's object.
//
// Disabling, destroying or switching a collider between trigger and solid ends its contacts
// without exit reports; contacts that still hold are entered again on the next step.
class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  const PhysicsMaterial& material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);

  // The body this collider belongs to (on its object or the nearest ancestor), or nullptr.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider.
  Bounds bounds() const;
  // The point of the collider closest to `position`; `position` itself when it is inside.
  // Mesh colliders answer for their surface; wheel colliders for their wheel sphere.
  glm::vec3 ClosestPoint(const glm::vec3& position) const;
  glm::vec3 ClosestPointOnBounds(const glm::vec3& position) const {
    return bounds().ClosestPoint(position);
  }
  // A ray test against this collider alone (ignores layers and the trigger flag).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  detail::ShapeKind shapeKind() const { return kind_; }

 protected:
  explicit Collider(detail::ShapeKind kind) : kind_(kind) {}
  // Derived shapes call this when their dimensions change.
  void ShapeChanged();
  // The collider's own closest point, in world space, for the analytic shapes.
  virtual glm::vec3 ClosestPointImpl(const glm::vec3& position) const;
  virtual Bounds BoundsImpl() const;

 private:
  friend class PhysicsWorld;
  friend struct detail::ColliderState;

  detail::ShapeKind kind_;
  bool isTrigger_ = false;
  PhysicsMaterial material_;
  detail::ColliderState* state_ = nullptr;  // owned by the PhysicsWorld
  // Kept by the PhysicsWorld while the collider is disabled, for its next enable.
  detail::ColliderState* parked_ = nullptr;
};

}  // namespace kestrel::platform
