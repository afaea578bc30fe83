#pragma once

#include "platform/physics/Collider.h"

namespace kestrel::platform {

// A sphere at `center` in local space; its radius is scaled by the largest scale component.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(detail::ShapeKind::Sphere) {}

  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  // Radius and centre after the transform's scale and pose.
  float worldRadius() const;
  glm::vec3 worldCenter() const;

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace kestrel::platform
