#pragma once

#include <glm/glm.hpp>

#include "platform/base/Ray.h"

namespace kestrel::platform {

// The points p with dot(normal, p) + distance = 0; the normal side is the positive side.
struct Plane {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float distance = 0.0f;

  Plane() = default;
  // From a normal (normalised here) and a point on the plane.
  Plane(const glm::vec3& inNormal, const glm::vec3& inPoint);
  Plane(const glm::vec3& inNormal, float d);
  // Through three points, wound clockwise when seen from the positive side.
  Plane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

  float GetDistanceToPoint(const glm::vec3& point) const {
    return glm::dot(normal, point) + distance;
  }
  bool GetSide(const glm::vec3& point) const { return GetDistanceToPoint(point) > 0.0f; }
  glm::vec3 ClosestPointOnPlane(const glm::vec3& point) const {
    return point - normal * GetDistanceToPoint(point);
  }
  // Distance along the ray to the plane. False when the ray is parallel to the plane or the
  // plane lies behind the origin (then `enter` is the signed distance, or 0 when parallel).
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace kestrel::platform
