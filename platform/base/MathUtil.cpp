/*
 * Computes interpolation, stepping, damping and rotation for floats, glm vectors and quaternions.
 * Nothing is stored between calls: the caller holds the spring velocity and passes it back by
 * reference. The angle functions reduce to a shortest signed difference and then reuse the plain
 * scalar versions, and the clamped interpolations limit t first. Near-zero lengths, parallel
 * directions and rounding just outside [-1, 1] are caught before a division, square root or acos
 * could turn them into NaN.
 */
#include "platform/base/MathUtil.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace kestrel::platform {

// The lower bound is tested first, so min wins if the bounds are crossed. A NaN fails both
// comparisons and comes back unchanged.
float Clamp(float value, float min, float max) {
  if (value < min)
    return min;
  if (value > max)
    return max;
  return value;
}

int Clamp(int value, int min, int max) {
  if (value < min)
    return min;
  if (value > max)
    return max;
  return value;
}

float Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t) {
  return a + (b - a) * t;
}
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t) {
  return a + (b - a) * Clamp01(t);
}

// The equality test prevents 0 / 0. A reversed range works too: from 10 to 0, the value 8 gives -2
// / -10 = 0.2.
float InverseLerp(float a, float b, float value) {
  if (a == b)
    return 0.0f;
  return Clamp01((value - a) / (b - a));
}

// floor rounds towards negative infinity, so negative input wraps upwards: -30 with length 360
// gives -30 + 360 = 330, where fmod would keep -30. The clamp catches rounding at the ends.
float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// Wraps over a full there-and-back trip of twice the length, then folds the second half back: t =
// 7 with length 5 gives 5 - |7 - 5| = 3.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// Wrapping first makes whole turns irrelevant; anything beyond half a turn is then shorter the
// other way. From 10 to 350 the wrapped 340 becomes -20.
float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f)
    delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) {
  return a + DeltaAngle(a, b) * Clamp01(t);
}

// A negative maxDelta fails the arrival test and moves away from the target: 5 towards 10 by -2
// gives 3.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta)
    return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// On arrival the caller's target is returned as given, so the value can jump by whole turns there.
// Before that the result continues from current: 350 towards 10 by 15 gives 365.
float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta)
    return target;
  return MoveTowards(current, current + delta, maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta) {
  const glm::vec3 delta = target - current;
  const float distanceSquared = glm::dot(delta, delta);
  // A zero distance must return here, since the step below divides by it. The sign check is needed
  // because squaring would make a negative step, which moves away, look like an arrival.
  if (distanceSquared == 0.0f ||
      (maxDistanceDelta >= 0.0f && distanceSquared <= maxDistanceDelta * maxDistanceDelta)) {
    return target;
  }
  return current + delta / std::sqrt(distanceSquared) * maxDistanceDelta;
}

// The absolute floor matters at zero: the comparison is strict, so without it 0 and 0 would not
// count as equal. Around 1000 the tolerance is about 0.001.
bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kTinyFloat * 8.0f);
}

namespace {

// The polynomial stands in for exp(-omega * dt); it is what makes the damping cheap.
float DampingFactor(float omega, float deltaTime) {
  // With omega 2 and a step of 0.1, x is 0.2 and the result is about 0.8190, against 0.8187 for
  // the true exponential.
  const float x = omega * deltaTime;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  // Written as a negation so that a NaN deltaTime also returns early.
  if (!(deltaTime > 0.0f))
    return current;
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float damping = DampingFactor(omega, deltaTime);
  const float originalTarget = target;
  const float maxChange = maxSpeed * smoothTime;
  // Speed is capped by limiting how far away the target may seem; the real one is kept in
  // originalTarget for the overshoot test.
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  // From 0 to 10 at rest, with smoothTime 1 and a step of 0.1: change is -10, temp is -2, velocity
  // becomes about 3.28 and output about 0.17.
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * damping;
  float output = target + (change + temp) * damping;
  // Never overshoot: arriving snaps to the target and stops.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& targetIn, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f))
    return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float damping = DampingFactor(omega, deltaTime);
  const glm::vec3 originalTarget = targetIn;
  const float maxChange = maxSpeed * smoothTime;
  glm::vec3 change = current - targetIn;
  const float changeSquared = glm::dot(change, change);
  // Limits the length of the offset rather than each component, so the cap keeps the direction. An
  // infinite maxSpeed never enters this branch.
  if (changeSquared > maxChange * maxChange) {
    change = change / std::sqrt(changeSquared) * maxChange;
  }
  const glm::vec3 target = current - change;
  const glm::vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * damping;
  glm::vec3 output = target + (change + temp) * damping;
  // A positive dot product means the output lies beyond the target as seen from the starting
  // point, the vector form of the scalar overshoot test.
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = glm::vec3(0.0f);
  }
  return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  // Replaces the target with its nearest equivalent, so the spring takes the short way round; the
  // result may leave [0, 360).
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

namespace {

// Expects a unit direction. The cross product with X vanishes when the direction lies along X, and
// Y is then certain to work.
glm::vec3 AnyPerpendicular(const glm::vec3& direction) {
  glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), direction);
  if (glm::dot(axis, axis) < 1e-6f)
    axis = glm::cross(glm::vec3(0, 1, 0), direction);
  return glm::normalize(axis);
}

}  // namespace

glm::vec3 RotateTowards(const glm::vec3& from, const glm::vec3& to, float maxRadians,
                        float maxMagnitudeDelta) {
  const float fromLength = glm::length(from);
  const float toLength = glm::length(to);
  // A vector with almost no length has no direction to turn, so only the straight-line move
  // remains.
  if (fromLength < kEpsilon || toLength < kEpsilon) {
    return MoveTowards(from, to, maxMagnitudeDelta);
  }
  const glm::vec3 fromDir = from / fromLength;
  const glm::vec3 toDir = to / toLength;
  const float newLength = MoveTowards(fromLength, toLength, maxMagnitudeDelta);
  const float angle = std::acos(Clamp(glm::dot(fromDir, toDir), -1.0f, 1.0f));
  // Turning towards stops at `to`; turning away stops at its opposite.
  const float step = Clamp(maxRadians, angle - kPi, angle);
  // Returning the exact direction avoids rounding from the rotation and also covers equal
  // directions, where no axis exists.
  if (step == angle)
    return toDir * newLength;
  glm::vec3 axis = glm::cross(fromDir, toDir);
  // Opposite directions give no cross product, so any perpendicular axis serves for the half turn.
  if (glm::dot(axis, axis) < 1e-12f) {
    axis = AnyPerpendicular(fromDir);
  } else {
    axis = glm::normalize(axis);
  }
  const glm::vec3 turned = glm::angleAxis(step, axis) * fromDir;
  return glm::normalize(turned) * newLength;
}

// Turns the degree limit into a fraction of the whole angle: 30 of 90 degrees is t = 1/3. A
// negative limit gives a negative t and turns away, hence the unclamped version.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f)
    return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& bIn, float t) {
  glm::quat b = bIn;
  float cosTheta = glm::dot(a, b);
  // b and -b are the same rotation; flipping the sign picks the one on the shorter arc.
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  glm::quat result;
  // Close to 1 the sine below approaches zero, so nearly equal rotations are blended linearly and
  // normalized afterwards.
  if (cosTheta > 0.9995f) {
    result = a * (1.0f - t) + b * t;
  } else {
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    result = a * (std::sin((1.0f - t) * theta) / sinTheta) + b * (std::sin(t * theta) / sinTheta);
  }
  return glm::normalize(result);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

glm::quat Lerp(const glm::quat& a, const glm::quat& bIn, float t) {
  t = Clamp01(t);
  const glm::quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
  return glm::normalize(a * (1.0f - t) + b * t);
}

glm::quat FromToRotation(const glm::vec3& fromIn, const glm::vec3& toIn) {
  const float fromLength = glm::length(fromIn);
  const float toLength = glm::length(toIn);
  if (fromLength < kEpsilon || toLength < kEpsilon)
    return glm::quat(1, 0, 0, 0);
  const glm::vec3 from = fromIn / fromLength;
  const glm::vec3 to = toIn / toLength;
  const float d = glm::dot(from, to);
  if (d >= 1.0f - 1e-6f)
    return glm::quat(1, 0, 0, 0);
  // At a half turn both parts of the quaternion built below vanish, leaving nothing to normalize.
  if (d <= -1.0f + 1e-6f)
    return glm::angleAxis(kPi, AnyPerpendicular(from));
  // Adding 1 to the cosine yields the half-angle quaternion without trigonometry: +X to +Y gives w
  // = 1 and z = 1, normalized to 90 degrees about Z.
  return glm::normalize(glm::quat(1.0f + d, glm::cross(from, to)));
}

glm::quat LookRotation(const glm::vec3& forwardIn, const glm::vec3& up) {
  const float forwardLength = glm::length(forwardIn);
  if (forwardLength < kEpsilon)
    return glm::quat(1, 0, 0, 0);
  const glm::vec3 forward = forwardIn / forwardLength;
  glm::vec3 right = glm::cross(up, forward);
  if (glm::dot(right, right) < 1e-12f)
    return FromToRotation(glm::vec3(0, 0, 1), forward);
  right = glm::normalize(right);
  // Recomputed because the given up need not be perpendicular to forward; the three matrix columns
  // must be orthonormal.
  const glm::vec3 trueUp = glm::cross(forward, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
  const float denominator = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denominator < 1e-15f)
    return 0.0f;
  const float cosine = Clamp(glm::dot(a, b) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * kRad2Deg;
}

float SignedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis) {
  const float angle = Angle(a, b);
  return glm::dot(axis, glm::cross(a, b)) < 0.0f ? -angle : angle;
}

// The absolute value treats q and -q as the same rotation. Differences below roughly 0.16 degrees
// count as zero, so the quaternion RotateTowards snaps to its goal there.
float Angle(const glm::quat& a, const glm::quat& b) {
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  if (d > 1.0f - 1e-6f)
    return 0.0f;
  return std::acos(d) * 2.0f * kRad2Deg;
}

glm::quat AngleAxis(float degrees, const glm::vec3& axis) {
  const float length = glm::length(axis);
  if (length < kEpsilon)
    return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(degrees * kDeg2Rad, axis / length);
}

glm::quat EulerToQuat(const glm::vec3& degrees) {
  const glm::quat qx = glm::angleAxis(degrees.x * kDeg2Rad, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(degrees.y * kDeg2Rad, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(degrees.z * kDeg2Rad, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

namespace {

float WrapDegrees(double degrees) {
  double wrapped = std::fmod(degrees, 360.0);
  if (wrapped < 0.0)
    wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  // A tiny negative angle can round up to exactly 360 when narrowed to float.
  if (result >= 360.0f || result == 0.0f)
    result = 0.0f;  // also turns -0 into 0
  return result;
}

}  // namespace

glm::vec3 QuatToEuler(const glm::quat& rotation) {
  // For R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] / R[2][2] = tan y, R[1][0] / R[1][1] = tan z.
  // glm matrices are indexed [column][row]. Double precision keeps the gimbal test honest.
  const glm::dquat q = glm::normalize(glm::dquat(rotation.w, rotation.x, rotation.y, rotation.z));
  const glm::dmat3 m = glm::mat3_cast(q);
  const double sinX = std::clamp(-m[2][1], -1.0, 1.0);
  // asin covers only -90 to 90, so a steeper X comes back as an equivalent triple: (100, 0, 0)
  // becomes (80, 180, 180).
  const double x = std::asin(sinX);
  double y;
  double z;
  if (std::fabs(sinX) < 0.9999999) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down: Y and Z turn about the same axis, so Z takes none of it.
    z = 0.0;
    // Y absorbs the combined turn: (90, 50, 20) comes back as (90, 30, 0).
    y = std::atan2(-m[0][2], m[0][0]);
  }
  constexpr double kToDegrees = 180.0 / 3.14159265358979323846;
  return glm::vec3(WrapDegrees(x * kToDegrees), WrapDegrees(y * kToDegrees),
                   WrapDegrees(z * kToDegrees));
}

glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal) {
  // Dividing by the squared length lets the normal have any length; one close to zero leaves the
  // vector unprojected.
  const float lengthSquared = glm::dot(planeNormal, planeNormal);
  if (lengthSquared < 1e-12f)
    return vector;
  return vector - planeNormal * (glm::dot(vector, planeNormal) / lengthSquared);
}

glm::vec3 ClampMagnitude(const glm::vec3& vector, float maxLength) {
  const float lengthSquared = glm::dot(vector, vector);
  if (lengthSquared > maxLength * maxLength) {
    return vector / std::sqrt(lengthSquared) * maxLength;
  }
  return vector;
}

glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  const float len = glm::length(v);
  return len > kEpsilon ? v / len : glm::vec3(0.0f);
}

}  // namespace kestrel::platform
