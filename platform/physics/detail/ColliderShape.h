#pragma once
// The Bullet shapes of colliders, built from their authored dimensions and data.

#include <LinearMath/btTransform.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kestrel::platform::detail {

struct ColliderState;

// Builds the shape of a collider at a world scale into its state (keeping the shape it has
// when the dimensions did not change), with its offset, volume and mesh copies. False when the
// collider has no usable shape (no mesh or height field, or authored data that fails its
// check, which is logged). `needConvex`: a mesh on a dynamic body becomes its convex hull.
bool BuildColliderShape(ColliderState& s, const glm::vec3& scale, bool needConvex);
// Where a collider's standalone object sits for a pose of its transform: height fields keep
// their corner at the transform and stay unrotated, character capsules stay upright.
btTransform StandalonePose(const ColliderState& s, const glm::vec3& pos, const glm::quat& rot);
// A triangle mesh that stays concave, which Bullet cannot put in a body's compound shape.
bool IsConcaveMesh(const ColliderState& s);

float MinAbs(const glm::vec3& v);
float MaxAbs(const glm::vec3& v);

}  // namespace kestrel::platform::detail
