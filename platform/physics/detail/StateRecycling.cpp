#include "platform/physics/detail/StateRecycling.h"

#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform::detail {

// A parked collider state as a new one, but with the memory worth keeping: the shape (kept
// only if the next build has the same dimensions, see BuildShape), the spare object and the
// mesh copies' capacity.
void ResetForReuse(ColliderState& s) {
  if (s.builtShapeType < 0)
    s.shape.reset();  // before the mesh data it may point at
  std::unique_ptr<btCollisionShape> shape = std::move(s.shape);
  std::unique_ptr<btCollisionObject> spare = std::move(s.spareObject);
  std::vector<btVector3> vertices = std::move(s.meshVertices);
  std::vector<int> indices = std::move(s.meshIndices);
  const int type = s.builtShapeType;
  const glm::vec4 params = s.builtParams;
  s = ColliderState{};
  s.shape = std::move(shape);
  s.spareObject = std::move(spare);
  vertices.clear();
  indices.clear();
  s.meshVertices = std::move(vertices);
  s.meshIndices = std::move(indices);
  s.builtShapeType = type;
  s.builtParams = params;
}

// The same for a body: its Bullet body (made anew on the next rebuild, so the enable starts as
// fresh as a new body would), compound, placeholder and list capacities are kept.
void ResetForReuse(BodyState& b) {
  std::unique_ptr<btRigidBody> rb = std::move(b.rb);
  std::unique_ptr<btCompoundShape> compound = std::move(b.compound);
  std::unique_ptr<btCollisionShape> placeholder = std::move(b.placeholder);
  BodyState::ColliderList solids = std::move(b.solids);
  BodyState::ColliderList followers = std::move(b.followers);
  BodyState::ColliderList wheels = std::move(b.wheels);
  b = BodyState{};
  b.freshBody = rb != nullptr;
  b.rb = std::move(rb);
  b.compound = std::move(compound);
  b.placeholder = std::move(placeholder);
  solids.clear();
  followers.clear();
  wheels.clear();
  b.solids = std::move(solids);
  b.followers = std::move(followers);
  b.wheels = std::move(wheels);
}

}  // namespace kestrel::platform::detail
