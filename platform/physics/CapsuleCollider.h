#pragma once

#include "platform/physics/Collider.h"

namespace kestrel::platform {

// A capsule along a local axis (`direction` 0 = X, 1 = Y, 2 = Z): `height` is the full length
// including both caps, never less than twice the radius.
class CapsuleCollider : public Collider {
 public:
  CapsuleCollider() : Collider(detail::ShapeKind::Capsule) {}

  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int axis);  // asserts on an axis outside 0..2

  // The two cap centres and the radius in world space.
  void GetWorldSegment(glm::vec3& a, glm::vec3& b, float& radius) const;

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace kestrel::platform
