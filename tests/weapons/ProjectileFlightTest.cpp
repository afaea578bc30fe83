#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "weapons/CorkscrewFrameCache.h"
#include "weapons/ProjectileFlight.h"

namespace kestrel {
namespace {

// The velocity must be the derivative of the position it describes: a spiral around the
// forward line plus a wave. Integrating it numerically must land on that position.
glm::vec3 Position(const glm::vec3& f, float t, const CorkscrewParams& p) {
  const glm::vec3 r = glm::normalize(glm::cross(f, glm::vec3(0, 1, 0)));
  const glm::vec3 u = glm::normalize(glm::cross(f, r));
  const float theta = t * p.angularSpeed + p.spiralPhaseOffset;
  const float radius = p.spiralRadius + t * p.radiusGrowth;
  const float wave =
      std::sin(p.wavePhaseOffset + 2 * 3.14159265f * p.waveFrequency * t) * p.waveAmplitude;
  return f * p.speed * t + (r * std::cos(theta) + u * std::sin(theta)) * radius +
         glm::normalize(p.waveDirection) * wave;
}

TEST(ProjectileFlightTest, VelocityIsTheDerivativeOfTheCorkscrew) {
  CorkscrewParams p;
  p.speed = 70;
  p.radiusGrowth = 0.5f;
  p.spiralPhaseOffset = 1.1f;
  p.wavePhaseOffset = 0.3f;
  const glm::vec3 f = glm::normalize(glm::vec3(0.3f, -0.2f, 1.0f));
  const float h = 1e-3f;
  for (float t : {0.0f, 0.37f, 1.5f}) {
    const glm::vec3 numeric = (Position(f, t + h, p) - Position(f, t - h, p)) / (2 * h);
    const glm::vec3 v = CorkscrewVelocity(f, t, p);
    EXPECT_NEAR(glm::length(numeric - v), 0.0f, 0.05f) << t;
  }
}

TEST(ProjectileFlightTest, MeanMotionFollowsForward) {
  CorkscrewParams p;
  p.speed = 100;
  const glm::vec3 f(0, 0, 1);
  // Over whole turns of the spiral and the wave the sideways parts cancel.
  glm::vec3 sum(0.0f);
  const int n = 3000;
  for (int i = 0; i < n; ++i) sum += CorkscrewVelocity(f, i * (1.0f / n), p);
  sum /= float(n);
  EXPECT_NEAR(sum.z, 100.0f, 0.01f);
  EXPECT_NEAR(sum.x, 0.0f, 0.1f);
  EXPECT_NEAR(sum.y, 0.0f, 0.1f);
  // Straight up uses world right for the side axis and stays finite.
  const glm::vec3 up = CorkscrewVelocity(glm::vec3(0, 1, 0), 0.2f, p);
  EXPECT_TRUE(std::isfinite(up.x) && std::isfinite(up.y) && std::isfinite(up.z));
  EXPECT_GT(up.y, 50.0f);
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}

// A shot keeps its flight axes between steps: whatever it is asked next, the kept frame must be
// exactly the one worked out afresh, and the velocity from it exactly the plain formula's.
TEST(ProjectileFlightTest, KeptFrameIsExactlyTheFreshOneAsInputsChange) {
  const glm::vec3 tilted = glm::normalize(glm::vec3(0.3f, -0.2f, 1.0f));
  struct Step {
    glm::vec3 forward;
    glm::vec3 wave;
  };
  const Step steps[] = {
      {tilted, {0, 1, 0}},
      {tilted, {0, 1, 0}},                                               // unchanged: kept
      {tilted, {0, 0.5f, 0.5f}},                                         // only the wave turns
      {glm::normalize(glm::vec3(0.31f, -0.2f, 1.0f)), {0, 0.5f, 0.5f}},  // only the course
      {{0, 0, 1}, {0, 1, 0}},
      {{-0.0f, 0, 1}, {0, 1, 0}},  // equal as numbers, not as bits: worked out again
      {{0, 1, 0}, {0, 1, 0}},      // straight up: the other side axis
      {{0, 1, 0}, {-0.0f, 1, 0}},
      {tilted, {0, 1, 0}},
  };
  CorkscrewParams p;
  p.radiusGrowth = 0.25f;
  CorkscrewFrameCache cache;
  for (const Step& step : steps) {
    p.waveDirection = step.wave;
    const CorkscrewFrame fresh = MakeCorkscrewFrame(step.forward, step.wave);
    const CorkscrewFrame& kept = cache.For(step.forward, step.wave);
    EXPECT_TRUE(SameBits(kept.forward, fresh.forward));
    EXPECT_TRUE(SameBits(kept.right, fresh.right));
    EXPECT_TRUE(SameBits(kept.up, fresh.up));
    EXPECT_TRUE(SameBits(kept.wave, fresh.wave));
    for (float t : {0.0f, 0.02f, 1.7f})
      EXPECT_TRUE(SameBits(CorkscrewVelocity(kept, t, p), CorkscrewVelocity(step.forward, t, p)));
  }
}

}  // namespace
}  // namespace kestrel
