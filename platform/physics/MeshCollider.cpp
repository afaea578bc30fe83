/*
 * Stores the mesh and the convex flag, asking for a shape rebuild on each change, and answers
 * closest-point and bounds queries straight from the triangle data. Both queries transform the
 * vertices to world space on each call, so they follow the transform as it is now and cost time in
 * proportion to the mesh size.
 */
#include "platform/physics/MeshCollider.h"

#include <limits>

#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

glm::vec3 MeshCollider::ClosestPointImpl(const glm::vec3& position) const {
  // Validating here keeps the unchecked vertex lookups below in range. A missing or unusable mesh
  // answers with the object's position.
  if (!mesh_ || !mesh_->Validate().empty())
    return transform().position();
  // Distances are compared in world space, since uneven scale could make another triangle the
  // nearest in local space.
  const glm::mat4 m = transform().localToWorldMatrix();
  glm::vec3 best = position;
  float bestD = std::numeric_limits<float>::max();
  for (size_t i = 0; i + 2 < mesh_->indices.size(); i += 3) {
    const glm::vec3 a = glm::vec3(m * glm::vec4(mesh_->vertices[mesh_->indices[i]], 1.0f));
    const glm::vec3 b = glm::vec3(m * glm::vec4(mesh_->vertices[mesh_->indices[i + 1]], 1.0f));
    const glm::vec3 c = glm::vec3(m * glm::vec4(mesh_->vertices[mesh_->indices[i + 2]], 1.0f));
    const glm::vec3 q = detail::ClosestPointOnTriangle(position, a, b, c);
    const float d = glm::dot(q - position, q - position);
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  return best;
}

Bounds MeshCollider::BoundsImpl() const {
  if (!mesh_ || mesh_->vertices.empty())
    return Bounds(transform().position(), glm::vec3(0.0f));
  const glm::mat4 m = transform().localToWorldMatrix();
  // The limits start inverted, so the first vertex sets both corners.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const glm::vec3& v : mesh_->vertices) {
    const glm::vec3 w = glm::vec3(m * glm::vec4(v, 1.0f));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return Bounds::FromMinMax(lo, hi);
}

}  // namespace kestrel::platform
