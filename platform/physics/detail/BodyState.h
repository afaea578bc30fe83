#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/BlockHeap.h"
#include "platform/core/Handle.h"
#include "platform/physics/Rigidbody.h"

namespace kestrel::platform::detail {

struct ColliderState;

// The simulation state behind one enabled Rigidbody.
struct BodyState {
  static void* operator new(std::size_t size) { return block_heap::Allocate(size); }
  static void operator delete(void* p) noexcept { block_heap::Release(p); }
  using ColliderList = std::vector<ColliderState*, BlockAllocator<ColliderState*>>;
  static BodyState*& Of(Rigidbody& rb) { return rb.state_; }
  static BodyState* Of(const Rigidbody& rb) { return rb.state_; }
  static BodyState*& ParkedOf(Rigidbody& rb) { return rb.parked_; }

  Rigidbody* body = nullptr;
  ObjectId id;
  size_t slot = 0;

  std::unique_ptr<btRigidBody> rb;
  // Kept across rebuilds and reuse even when the body now stands on one centred shape: ask
  // usesCompound() before reading children from it.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btCollisionShape> placeholder;  // for a body without solid colliders
  bool shapeless = true;
  ColliderList solids;     // compound order
  ColliderList followers;  // triggers and concave meshes that ride along
  ColliderList wheels;
  glm::vec3 com{0.0f};  // centre of mass in the body's local axes

  // The transform's local pose as this world last wrote or read it, to notice teleports.
  glm::vec3 writtenLocalPos{0.0f};
  glm::quat writtenLocalRot{1, 0, 0, 0};
  bool hasPendingMove = false;
  glm::vec3 pendingPos{0.0f};
  glm::quat pendingRot{1, 0, 0, 0};

  glm::vec3 preLinear{0.0f};
  glm::vec3 preAngular{0.0f};
  glm::vec3 preCom{0.0f};

  bool needsRebuild = true;
  bool inWorld = false;
  // `rb` is left from an earlier enable and is made anew on the next rebuild.
  bool freshBody = false;
  int layer = 0;

  bool usesCompound() const { return compound && rb && rb->getCollisionShape() == compound.get(); }
};

}  // namespace kestrel::platform::detail
