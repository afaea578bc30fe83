/*
 * Computes world-space answers for a rotated, scaled box from the object's transform at the time
 * of the call. The setters report each change through ShapeChanged.
 */
#include "platform/physics/BoxCollider.h"

#include <glm/gtc/matrix_access.hpp>

namespace kestrel::platform {

void BoxCollider::SetCenter(const glm::vec3& center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  size_ = glm::abs(size);
  ShapeChanged();
}

glm::vec3 BoxCollider::ClosestPointImpl(const glm::vec3& position) const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  const glm::quat rot = t.rotation();
  const glm::vec3 c = t.position() + rot * (center_ * scale);
  // The magnitude is needed because a mirrored scale is negative, and the clamp below needs -half
  // to be no greater than half.
  const glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
  const glm::vec3 local = glm::inverse(rot) * (position - c);
  return c + rot * glm::clamp(local, -half, half);
}

Bounds BoxCollider::BoundsImpl() const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  const glm::mat3 r = glm::mat3_cast(t.rotation());
  const glm::vec3 c = t.position() + t.rotation() * (center_ * scale);
  const glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
  glm::vec3 ext(0.0f);
  // Adds each box axis's reach along the world axes: a 2x2x2 box turned 45 degrees about Y gets
  // extents of about (1.414, 1, 1.414).
  for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * half[i];
  Bounds b;
  b.center = c;
  b.extents = ext;
  return b;
}

}  // namespace kestrel::platform
