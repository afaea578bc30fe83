#pragma once
// Internal to the core: the rotation conventions the transform uses.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestrel::platform::detail {

// Degrees applied Z, then X, then Y.
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);
// Degrees, each in [0, 360).
glm::vec3 EulerDegreesFromQuat(const glm::quat& q);
// Rotation whose +Z axis points along `forward`; identity when forward is zero.
glm::quat LookRotationLH(const glm::vec3& forward, const glm::vec3& up);

}  // namespace kestrel::platform::detail
