#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Scalar and rotation helpers with the conventions of the game code: scalar angles are in
// degrees, +X is right, +Y up and +Z forward, and rotations are glm quaternions.
namespace kestrel::platform {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Tolerance for vector and rotation comparisons.
inline constexpr float kEpsilon = 1e-5f;
// The smallest positive float (a denormal): "greater than zero" in float terms.
inline constexpr float kTinyFloat = 1.401298464e-45f;

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec3 LerpUnclamped(const glm::vec3& a, const glm::vec3& b, float t);
glm::vec2 Lerp(const glm::vec2& a, const glm::vec2& b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// Wraps t into [0, length).
float Repeat(float t, float length);
// Bounces t between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);

float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistanceDelta);

// Equal within a relative tolerance of 1e-6 (and an absolute floor of a few denormals).
bool Approximately(float a, float b);

// Critically damped spring towards target (the Game Programming Gems 4 approximation).
// velocity is carried between calls; maxSpeed caps the speed (use infinity for no cap).
// A deltaTime of 0 or less leaves current and velocity as they are.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);

// Turns the direction of `from` towards `to` by at most maxRadians (a negative value turns
// away, stopping at the opposite direction) and moves its length by at most
// maxMagnitudeDelta.
glm::vec3 RotateTowards(const glm::vec3& from, const glm::vec3& to, float maxRadians,
                        float maxMagnitudeDelta);
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);

// Shortest-path spherical interpolation; t clamped to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat SlerpUnclamped(const glm::quat& a, const glm::quat& b, float t);
// Normalized linear interpolation along the shortest path; t clamped.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);

// A rotation whose +Z axis points along forward and whose +Y axis is as close to up as it can
// be. Identity for a zero forward; a forward parallel to up keeps the shortest turn from +Z.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0, 1, 0));
// The rotation that turns direction `from` onto direction `to` along the shortest arc.
glm::quat FromToRotation(const glm::vec3& from, const glm::vec3& to);

// Angle between two directions in degrees, in [0, 180]; 0 when either is zero.
float Angle(const glm::vec3& a, const glm::vec3& b);
// Signed angle from a to b about axis, in degrees.
float SignedAngle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& axis);
// Angle of the rotation between two orientations in degrees, in [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);

// Euler angles in degrees. Rotation order: about Z, then X, then Y (q = qY * qX * qZ).
glm::quat EulerToQuat(const glm::vec3& degrees);
// The inverse of EulerToQuat, each angle in [0, 360).
glm::vec3 QuatToEuler(const glm::quat& rotation);
glm::quat AngleAxis(float degrees, const glm::vec3& axis);

glm::vec3 ProjectOnPlane(const glm::vec3& vector, const glm::vec3& planeNormal);
glm::vec3 ClampMagnitude(const glm::vec3& vector, float maxLength);
// The unit vector along v; zero for a vector of (almost) no length instead of NaN.
glm::vec3 NormalizedOrZero(const glm::vec3& v);

}  // namespace kestrel::platform
