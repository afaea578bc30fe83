/*
 * Builds the axes across a flight direction, then computes the velocity at a given time from them.
 * A caller that keeps the frame avoids rebuilding it at each step.
 */
#include "weapons/ProjectileFlight.h"

#include <cmath>

#include "platform/base/MathUtil.h"

namespace kestrel {

CorkscrewFrame MakeCorkscrewFrame(const glm::vec3& f, const glm::vec3& waveDirection) {
  const glm::vec3 worldUp(0.0f, 1.0f, 0.0f);
  glm::vec3 cross = glm::cross(f, worldUp);
  // A nearly vertical forward leaves almost no cross product with world up, so world x replaces
  // it: (0, 1, 0) gives right (0, 0, -1).
  if (glm::dot(cross, cross) < 0.0001f)
    cross = glm::cross(f, glm::vec3(1.0f, 0.0f, 0.0f));
  CorkscrewFrame frame;
  frame.forward = f;
  frame.right = platform::NormalizedOrZero(cross);
  frame.up = platform::NormalizedOrZero(glm::cross(f, frame.right));
  frame.wave = platform::NormalizedOrZero(waveDirection);
  return frame;
}

glm::vec3 CorkscrewVelocity(const CorkscrewFrame& frame, float t, const CorkscrewParams& p) {
  const glm::vec3& f = frame.forward;
  const glm::vec3& r = frame.right;
  const glm::vec3& u = frame.up;
  const glm::vec3& w = frame.wave;
  const float theta = t * p.angularSpeed + p.spiralPhaseOffset;
  const float radius = p.spiralRadius + t * p.radiusGrowth;
  const float twoPi = 2.0f * platform::kPi;
  const float waveSpeed = std::cos(p.wavePhaseOffset + twoPi * p.waveFrequency * t) *
                          p.waveAmplitude * p.waveFrequency * twoPi;
  const float c = std::cos(theta);
  const float s = std::sin(theta);
  // This is the product rule on radius * (r * cos + u * sin). At t 0 the defaults give 2 * 12.57,
  // about 25.1, along u.
  return (u * c - r * s) * p.angularSpeed * radius + (r * c + u * s) * p.radiusGrowth +
         f * p.speed + w * waveSpeed;
}

glm::vec3 CorkscrewVelocity(const glm::vec3& f, float t, const CorkscrewParams& p) {
  return CorkscrewVelocity(MakeCorkscrewFrame(f, p.waveDirection), t, p);
}

}  // namespace kestrel
