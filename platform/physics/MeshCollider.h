#pragma once

#include <memory>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace kestrel::platform {

// A triangle mesh. A concave mesh collides only as static or kinematic geometry; on a dynamic
// body, or with `convex` set, the convex hull of its vertices is used instead. A mesh that fails
// CollisionMesh::Validate is logged and left out of the simulation.
class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(detail::ShapeKind::Mesh) {}

  const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace kestrel::platform
