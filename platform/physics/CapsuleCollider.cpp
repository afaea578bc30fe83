/*
 * Treats the capsule as a segment with a radius around it. GetWorldSegment applies the transform,
 * and both the closest point and the bounds are worked out from its result.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = std::fabs(radius);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = std::fabs(height);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  assert(axis >= 0 && axis <= 2 && "capsule direction is 0 (X), 1 (Y) or 2 (Z)");
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

void CapsuleCollider::GetWorldSegment(glm::vec3& a, glm::vec3& b, float& radius) const {
  const Transform& t = transform();
  const glm::vec3 s = glm::abs(t.lossyScale());
  // The two axes across the capsule: direction 1 gives 2 and 0. The larger of their scales sets
  // the radius, so the cross-section stays round.
  const int o1 = (direction_ + 1) % 3, o2 = (direction_ + 2) % 3;
  radius = radius_ * std::max(s[o1], s[o2]);
  // Height 2 and radius 0.5 at scale 1 give 0.5. With X scaled by 3 the radius is 1.5, the
  // difference is negative, and the capsule becomes a sphere.
  const float half = std::max(height_ * s[direction_] * 0.5f - radius, 0.0f);
  glm::vec3 axis(0.0f);
  axis[direction_] = 1.0f;
  const glm::quat rot = t.rotation();
  const glm::vec3 c = t.position() + rot * (center_ * t.lossyScale());
  a = c + rot * axis * half;
  b = c - rot * axis * half;
}

glm::vec3 CapsuleCollider::ClosestPointImpl(const glm::vec3& position) const {
  glm::vec3 a, b;
  float r;
  GetWorldSegment(a, b, r);
  const glm::vec3 q = detail::ClosestPointOnSegment(a, b, position);
  const glm::vec3 d = position - q;
  const float len = glm::length(d);
  // A point inside is its own closest point. This also covers a point on the segment, where len is
  // 0 and must not divide.
  return len <= r ? position : q + d * (r / len);
}

Bounds CapsuleCollider::BoundsImpl() const {
  glm::vec3 a, b;
  float r;
  GetWorldSegment(a, b, r);
  return Bounds::FromMinMax(glm::min(a, b) - glm::vec3(r), glm::max(a, b) + glm::vec3(r));
}

}  // namespace kestrel::platform
