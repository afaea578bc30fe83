/*
 * Pins the numeric behaviour of the math helpers with hand-worked values: scalar easing, angle
 * wrapping, damped motion, and vector and quaternion rotation. Two local helpers do the comparing,
 * one per vector component and one per orientation, because a quaternion and its negation must
 * count as equal. The rotation tests share one convention, in which +Z is forward, +Y is up and a
 * yaw of 90 degrees turns forward to +X. Many cases probe the points where a formula would divide
 * by zero or lose its axis.
 */
#include "platform/base/MathUtil.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The tolerance is absolute and applies to each component separately, so callers with long
// iterations or Euler conversions pass a wider one.
void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (q and -q are the same orientation).
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
  // For unit quaternions the dot product is the cosine of half the angle between them. It is 1 for
  // equal ones and -1 for negated ones, so the absolute value accepts both.
  EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5f);
}

TEST(MathUtil, ScalarHelpers) {
  // Lerp limits the fraction to 1 and stops at 10, while the unclamped form continues to 0 + 10 *
  // 1.5 = 15.
  EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10);
  EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 1.5f), 15);
  EXPECT_FLOAT_EQ(InverseLerp(10, 20, 15), 0.5f);
  // Equal ends leave a zero span to divide by; the expected answer is 0, not NaN.
  EXPECT_FLOAT_EQ(InverseLerp(10, 10, 15), 0.0f);
  // The result stays within the length even for negative input: -1 + 3 = 2, where a plain fmod
  // would give -1.
  EXPECT_FLOAT_EQ(Repeat(-1, 3), 2);
  EXPECT_FLOAT_EQ(Repeat(7.5f, 3), 1.5f);
  // The value turns back at 3, so 4 is one unit past the turn and gives 3 - 1 = 2.
  EXPECT_FLOAT_EQ(PingPong(4, 3), 2);
  EXPECT_FLOAT_EQ(PingPong(1, 3), 1);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(MoveTowards(9, 10, 3), 10);
  EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3);
  EXPECT_EQ(Clamp(15, 0, 10), 10);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Approximately(0.0f, 0.0f));
}

TEST(MathUtil, AnglesWrapTheShortWay) {
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  // A half turn is reported as +180, not -180. 540 first loses a full turn and gives the same
  // answer.
  EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
  EXPECT_FLOAT_EQ(DeltaAngle(0, 540), 180);
  // The result is not wrapped: the short way from 350 to 10 is +20, and half of it added to 350
  // gives 360.
  EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
  // A step of 50 exceeds the 20 degree gap, so the target is returned as it was passed in, as 10
  // and not 370.
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 50), 10);
}

TEST(MathUtil, SmoothDampFirstStepAndArrival) {
  float velocity = 0;
  // By hand: omega 2, x 0.2, damping 1/1.22108; output 10 - 12 * damping.
  const float first = SmoothDamp(0, 10, velocity, 1.0f, kInf, 0.1f);
  EXPECT_NEAR(first, 0.172636f, 1e-4f);
  // Velocity is both input and output: after the first step it is 4 / 1.22108 = 3.275791, and the
  // loop below depends on it being carried from call to call.
  EXPECT_NEAR(velocity, 3.275791f, 1e-4f);

  float value = first;
  float previous = value;
  for (int i = 0; i < 600; ++i) {
    value = SmoothDamp(value, 10, velocity, 1.0f, kInf, 0.1f);
    ASSERT_LE(value, 10.0f);  // never overshoots
    ASSERT_GE(value, previous);
    previous = value;
  }
  EXPECT_NEAR(value, 10.0f, 1e-3f);
}

TEST(MathUtil, SmoothDampSpeedCapAndZeroDeltaTime) {
  float velocity = 0;
  const float step = SmoothDamp(0, 1000, velocity, 0.1f, 5.0f, 0.1f);
  EXPECT_LE(step, 0.5f + 1e-4f);  // 5 units/s for 0.1 s

  // No time passes, so both position and velocity must stay as they were. Deriving a velocity from
  // the change in position would divide by zero here.
  velocity = 2;
  EXPECT_FLOAT_EQ(SmoothDamp(3, 10, velocity, 1, kInf, 0), 3);
  EXPECT_FLOAT_EQ(velocity, 2);
  velocity = 0;
  EXPECT_FLOAT_EQ(SmoothDamp(10, 10, velocity, 1, kInf, 0.1f), 10);
  EXPECT_FALSE(std::isnan(velocity));

  glm::vec3 v(0);
  glm::vec3 p(0);
  for (int i = 0; i < 600; ++i) p = SmoothDamp(p, glm::vec3(3, 0, 4), v, 0.5f, kInf, 0.05f);
  ExpectVecNear(p, glm::vec3(3, 0, 4), 1e-3f);
}

TEST(MathUtil, RotateTowardsVectors) {
  // The vectors are 90 degrees apart, so a limit of pi / 4 turns halfway. Length is limited
  // separately: it may grow from 1 towards 2 by at most 0.5, giving 1.5.
  const glm::vec3 turned = RotateTowards(glm::vec3(0, 0, 1), glm::vec3(2, 0, 0), kPi / 4, 0.5f);
  ExpectVecNear(turned, glm::vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 1.5f);
  // Both limits exceed what is left to cover, so the result lands on the target without passing
  // it.
  ExpectVecNear(RotateTowards(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), 10, 10), glm::vec3(1, 0, 0));
  // Turning away stops at the opposite direction.
  ExpectVecNear(RotateTowards(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), -10, 0), glm::vec3(-1, 0, 0));
  // Opposite vectors still turn (about some perpendicular axis) without NaN.
  const glm::vec3 opposite = RotateTowards(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1), kPi / 2, 0);
  EXPECT_NEAR(glm::length(opposite), 1.0f, 1e-5f);
  EXPECT_NEAR(opposite.z, 0.0f, 1e-5f);
}

TEST(MathUtil, LookRotationPointsPlusZAlongForward) {
  const glm::vec3 forwards[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, -3, 0.1f}};
  for (const glm::vec3& f : forwards) {
    const glm::quat q = LookRotation(f);
    ExpectVecNear(q * glm::vec3(0, 0, 1), glm::normalize(f));
    // Up stays in the vertical plane through forward, on the upper side.
    EXPECT_GE((q * glm::vec3(0, 1, 0)).y, 0.0f);
    // The right axis stays level, which means the rotation adds no roll.
    EXPECT_NEAR((q * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f);
  }
  ExpectSameRotation(LookRotation(glm::vec3(0, 0, 1)), glm::quat(1, 0, 0, 0));
  // A zero vector has no direction to look along, and the expected fallback is the identity
  // rotation.
  ExpectSameRotation(LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0));
  // Straight up: forward still honoured.
  ExpectVecNear(LookRotation(glm::vec3(0, 5, 0)) * glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
}

TEST(MathUtil, EulerConventionAndRoundTrip) {
  // Yaw 90 faces +X, pitch 90 faces down.
  ExpectVecNear(EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), glm::vec3(1, 0, 0));
  ExpectVecNear(EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), glm::vec3(0, -1, 0));
  // Z is applied first, then X, then Y.
  const glm::quat combined = EulerToQuat({30, 40, 50});
  ExpectSameRotation(
      combined, AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1}));

  const glm::vec3 cases[] = {{10, 20, 30}, {350, 10, 200}, {0, 0, 0}, {80, 270, 45}, {300, 1, 359}};
  for (const glm::vec3& e : cases) {
    // Comparing components works because each pitch here lies strictly between -90 and 90 once
    // wrapped and the inputs are already in 0 to 360. At a pitch of exactly 90, many Y and Z pairs
    // give one orientation, so that case is compared as a rotation further down.
    const glm::vec3 back = QuatToEuler(EulerToQuat(e));
    ExpectVecNear(back, e, 1e-3f);
  }
  const glm::vec3 negative = QuatToEuler(EulerToQuat({-30, -90, 0}));
  ExpectVecNear(negative, glm::vec3(330, 270, 0), 1e-3f);
  // Straight down: the same orientation comes back even though Z folds into Y.
  const glm::quat down = EulerToQuat({90, 30, 20});
  const glm::vec3 downEuler = QuatToEuler(down);
  EXPECT_NEAR(downEuler.x, 90, 1e-2f);
  ExpectSameRotation(EulerToQuat(downEuler), down);
  for (float component : {downEuler.x, downEuler.y, downEuler.z}) {
    EXPECT_GE(component, 0.0f);
    EXPECT_LT(component, 360.0f);
  }
}

TEST(MathUtil, QuaternionAnglesSlerpAndRotateTowards) {
  const glm::quat identity(1, 0, 0, 0);
  const glm::quat yaw90 = AngleAxis(90, {0, 1, 0});
  EXPECT_NEAR(Angle(identity, yaw90), 90, 1e-3f);
  // The negated quaternion is the same orientation, so the angle is 0 rather than 360.
  EXPECT_NEAR(Angle(yaw90, -yaw90), 0, 1e-3f);
  ExpectSameRotation(Slerp(identity, yaw90, 0.5f), AngleAxis(45, {0, 1, 0}));
  ExpectSameRotation(Slerp(identity, yaw90, 2.0f), yaw90);  // clamped
  // The shortest way even when the target's sign is flipped.
  ExpectSameRotation(Slerp(identity, -yaw90, 0.5f), AngleAxis(45, {0, 1, 0}));
  ExpectSameRotation(RotateTowards(identity, yaw90, 30), AngleAxis(30, {0, 1, 0}));
  ExpectSameRotation(RotateTowards(identity, yaw90, 120), yaw90);
}

TEST(MathUtil, VectorAngles) {
  EXPECT_NEAR(Angle(glm::vec3(1, 0, 0), glm::vec3(0, 0, 5)), 90, 1e-4f);
  EXPECT_NEAR(Angle(glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0)), 180, 1e-4f);
  EXPECT_EQ(Angle(glm::vec3(0), glm::vec3(1, 0, 0)), 0);
  // Turning from +Z to +X about +Y counts as positive, in agreement with the yaw convention above.
  EXPECT_NEAR(SignedAngle(glm::vec3(0, 0, 1), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)), 90, 1e-4f);
  ExpectVecNear(MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 4), glm::vec3(4, 0, 0));
  // Opposite vectors have a zero cross product and so no unique axis. The test checks only where
  // the vector ends up, not which axis was used.
  ExpectVecNear(FromToRotation(glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)) * glm::vec3(0, 0, 1),
                glm::vec3(0, 0, -1));
}

}  // namespace
}  // namespace kestrel::platform
