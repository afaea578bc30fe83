/*
 * Ray, plane and box geometry. A plane holds a unit normal and a distance, with dot(normal, p) +
 * distance equal to zero for points on it. A box holds its centre and half-size, so changes made
 * by corners go through SetMinMax.
 */
#include <algorithm>
#include <cmath>

#include "platform/base/Bounds.h"
#include "platform/base/Plane.h"

namespace kestrel::platform {

Plane::Plane(const glm::vec3& inNormal, const glm::vec3& inPoint) {
  // Normalizing a zero vector would divide by zero; a zero normal is kept instead, and Raycast
  // then always misses.
  normal = glm::dot(inNormal, inNormal) > 0.0f ? glm::normalize(inNormal) : glm::vec3(0.0f);
  distance = -glm::dot(normal, inPoint);
}

// d is not rescaled with the normal: (0, 2, 0) with d = -4 gives the plane y = 4.
Plane::Plane(const glm::vec3& inNormal, float d) {
  normal = glm::dot(inNormal, inNormal) > 0.0f ? glm::normalize(inNormal) : glm::vec3(0.0f);
  distance = d;
}

// The order of the points sets the side the normal faces; points on one line give a zero normal.
Plane::Plane(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c)
    : Plane(glm::cross(b - a, c - a), a) {}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float denom = glm::dot(ray.direction, normal);
  const float num = -glm::dot(ray.origin, normal) - distance;
  if (std::fabs(denom) < 1e-7f) {
    enter = 0.0f;
    return false;
  }
  // From y = 2 straight down to the plane y = 0, -2 / -1 gives 2. A plane behind the origin gives
  // a negative enter and false.
  enter = num / denom;
  return enter > 0.0f;
}

Bounds Bounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
  Bounds b;
  b.SetMinMax(min, max);
  return b;
}

void Bounds::SetMinMax(const glm::vec3& min, const glm::vec3& max) {
  extents = (max - min) * 0.5f;
  center = min + extents;
}

void Bounds::Encapsulate(const glm::vec3& point) {
  SetMinMax(glm::min(min(), point), glm::max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
  SetMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::Contains(const glm::vec3& p) const {
  const glm::vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  const glm::vec3 d = glm::abs(center - o.center);
  const glm::vec3 e = extents + o.extents;
  // Boxes that merely touch count as intersecting.
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

glm::vec3 Bounds::ClosestPoint(const glm::vec3& p) const {
  return glm::clamp(p, min(), max());
}

float Bounds::SqrDistance(const glm::vec3& p) const {
  const glm::vec3 d = p - ClosestPoint(p);
  return glm::dot(d, d);
}

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
  // Slab test.
  const glm::vec3 lo = min(), hi = max();
  // Starting at 0 ignores hits behind the origin, and a ray starting inside reports distance 0.
  float tmin = 0.0f;
  float tmax = std::numeric_limits<float>::infinity();
  for (int a = 0; a < 3; ++a) {
    const float o = ray.origin[a], d = ray.direction[a];
    // A ray parallel to this slab never crosses its faces, so it can hit only if it starts between
    // them.
    if (std::fabs(d) < 1e-12f) {
      if (o < lo[a] || o > hi[a])
        return false;
      continue;
    }
    float t1 = (lo[a] - o) / d, t2 = (hi[a] - o) / d;
    if (t1 > t2)
      std::swap(t1, t2);
    tmin = std::max(tmin, t1);
    tmax = std::min(tmax, t2);
    if (tmin > tmax)
      return false;
  }
  distance = tmin;
  return true;
}

}  // namespace kestrel::platform
