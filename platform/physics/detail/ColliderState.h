#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/BlockHeap.h"
#include "platform/core/Handle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrel::platform {
class Transform;
}

namespace kestrel::platform::detail {

struct BodyState;

// What a Bullet collision object stands for, kept in its user pointer.
enum class ObjectRole : int { StandaloneCollider = 1, Body = 2 };

// The simulation state behind one enabled Collider.
struct ColliderState {
  // States come and go with colliders; like components they live in the block heap.
  static void* operator new(std::size_t size) { return block_heap::Allocate(size); }
  static void operator delete(void* p) noexcept { block_heap::Release(p); }
  static ColliderState*& Of(Collider& c) { return c.state_; }
  static ColliderState* Of(const Collider& c) { return c.state_; }
  static ColliderState*& ParkedOf(Collider& c) { return c.parked_; }

  // What every step reads comes first, so that checking a collider that has not moved touches
  // as little memory as can be.
  Collider* collider = nullptr;
  BodyState* body = nullptr;  // the attached body, if any
  // Standalone objects: static colliders, triggers and concave meshes riding on a body, and
  // character controllers.
  std::unique_ptr<btCollisionObject> object;
  // The pose last applied to the simulation.
  const Transform* parent = nullptr;
  glm::vec3 pos{0.0f};
  glm::quat rot{1, 0, 0, 0};
  glm::vec3 scale{1.0f};
  bool builtTrigger = false;
  bool needsRebuild = true;
  // Only its size or shape changed since it was last built: its pairs are kept, so the next step
  // reports the contacts that the change ended or began, and no second enter for those it kept.
  bool shapeOnly = false;
  bool inCompound = false;  // part of the body's shape (solid colliders of a body)
  int layer = 0;

  ObjectId id;
  size_t slot = 0;  // index in the world's collider list
  int childIndex = -1;

  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btVector3> meshVertices;  // scaled copy the mesh shape reads
  std::vector<int> meshIndices;
  std::shared_ptr<const HeightField> field;
  glm::vec3 shapeOffset{0.0f};  // from the collider's pose to the shape's origin, local axes
  bool valid = false;           // has a usable shape
  float volume = 0.0f;
  // What `shape` was made from, so that a rebuild with the same dimensions keeps it (a box,
  // sphere or capsule; -1 for every other shape).
  int builtShapeType = -1;
  glm::vec4 builtParams{0.0f};
  // The standalone object of an earlier build, out of the simulation, for the next one.
  std::unique_ptr<btCollisionObject> spareObject;

  // Whether the collider's objects have components that may answer contacts (see
  // HasListeners), with the component counts the answers were found at.
  size_t listenerCount = SIZE_MAX;
  bool listens = false;
  size_t bodyListenerCount = SIZE_MAX;
  bool bodyListens = false;
};

}  // namespace kestrel::platform::detail
