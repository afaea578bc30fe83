#pragma once

#include <glm/glm.hpp>

namespace kestrel::platform {

// A half-line: an origin and a unit direction.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};

  Ray() = default;
  // The direction is normalised; a zero direction is kept as zero.
  Ray(const glm::vec3& o, const glm::vec3& d)
      : origin(o), direction(glm::dot(d, d) > 0.0f ? glm::normalize(d) : d) {}

  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace kestrel::platform
