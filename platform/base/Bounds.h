#pragma once

#include <glm/glm.hpp>

#include "platform/base/Ray.h"

namespace kestrel::platform {

// An axis-aligned box given by its centre and half sizes.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  Bounds() = default;
  // From a centre and a full size.
  Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max);

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  void SetMinMax(const glm::vec3& min, const glm::vec3& max);

  // Grows the box to hold a point or another box.
  void Encapsulate(const glm::vec3& point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount) { extents += glm::vec3(amount * 0.5f); }

  bool Contains(const glm::vec3& point) const;
  bool Intersects(const Bounds& other) const;
  glm::vec3 ClosestPoint(const glm::vec3& point) const;
  float SqrDistance(const glm::vec3& point) const;
  // Distance along the ray to the box surface (0 when the origin is inside).
  bool IntersectRay(const Ray& ray, float& distance) const;
  bool IntersectRay(const Ray& ray) const {
    float d;
    return IntersectRay(ray, d);
  }

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace kestrel::platform
