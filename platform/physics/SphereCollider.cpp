/*
 * Holds a local sphere and derives its world centre and radius from the transform on each call, so
 * closest-point and bounds results follow the current pose and scale.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

namespace kestrel::platform {

void SphereCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
  radius_ = std::fabs(radius);
  ShapeChanged();
}

float SphereCollider::worldRadius() const {
  const glm::vec3 s = glm::abs(transform().lossyScale());
  return radius_ * std::max({s.x, s.y, s.z});
}

glm::vec3 SphereCollider::worldCenter() const {
  const Transform& t = transform();
  // Scale applies before rotation, and its sign is kept, so a negative scale mirrors the offset.
  return t.position() + t.rotation() * (center_ * t.lossyScale());
}

glm::vec3 SphereCollider::ClosestPointImpl(const glm::vec3& position) const {
  const glm::vec3 c = worldCenter();
  const float r = worldRadius();
  const glm::vec3 d = position - c;
  const float len = glm::length(d);
  // Also catches a point at the centre, where r / len would divide by zero.
  if (len <= r)
    return position;
  return c + d * (r / len);
}

Bounds SphereCollider::BoundsImpl() const {
  Bounds b;
  b.center = worldCenter();
  b.extents = glm::vec3(worldRadius());
  return b;
}

}  // namespace kestrel::platform
