#pragma once
// Internal to platform/physics: the world behind the components and how they reach it. Bullet
// stays in here and in the sources; public headers only see opaque pointers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Handle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/BodyState.h"
#include "platform/physics/detail/BulletConvert.h"
#include "platform/physics/detail/ColliderState.h"
#include "platform/physics/detail/ContactReporter.h"
#include "platform/physics/detail/Dispatcher.h"
#include "platform/physics/detail/PairTable.h"
#include "platform/physics/detail/PhysicsSettings.h"
#include "platform/physics/detail/SimulationWorld.h"

namespace kestrel::platform {
class Engine;
class Transform;
}  // namespace kestrel::platform

namespace kestrel::platform::detail {

// Contacts closer than this count as touching.
inline constexpr float kContactOffset = 0.01f;

}  // namespace kestrel::platform::detail

namespace kestrel::platform {

struct PhysicsWorld::Impl {
  Impl(PhysicsWorld& self, Engine& engine, const PhysicsWorldOptions& options,
       detail::Settings& settings);
  ~Impl();
  // Makes the room the options ask for.
  void Reserve();

  // Registration, from the components.
  void AddCollider(Collider& c);
  // A collider or body disabled for a later enable is kept for reuse (see parkedColliders).
  void RemoveCollider(Collider& c, bool keepForReuse = false);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb, bool keepForReuse = false);
  void MarkColliderDirty(detail::ColliderState& s);
  void MarkSubtreeDirty(GameObject& root);
  void ForgetPairsOf(ObjectId collider);
  // Frees what a disabled component left for its next enable (it is being destroyed).
  void DropParked(Collider& c);
  void DropParked(Rigidbody& rb);
  void Recycle(std::unique_ptr<detail::ColliderState> s);
  void Recycle(std::unique_ptr<detail::BodyState> b);

  // Brings the simulation up to date with components and transforms.
  void ApplyPendingChanges();
  void SyncTransforms();
  void SyncStandalone(detail::ColliderState& s, bool wake);
  void SyncKinematic(detail::BodyState& b, float dt);
  void RebuildCollider(detail::ColliderState& s);
  void RebuildBody(detail::BodyState& b);
  void AddBodyToWorld(detail::BodyState& b);
  void RemoveBodyFromWorld(detail::BodyState& b);
  void RemoveStandalone(detail::ColliderState& s);
  void ApplyBodySettings(detail::BodyState& b);
  void UpdateMassProperties(detail::BodyState& b);
  void WakeBodiesNear(const btVector3& min, const btVector3& max);
  void WriteBackBody(detail::BodyState& b);
  void Step(float dt);
  void SimulateWheels(float dt);

  // Lookup.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  static Rigidbody* BodyOf(const btCollisionObject* object);
  bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;
  // The body pose (the transform's pose, not the centre of mass).
  static glm::vec3 BodyPosition(const detail::BodyState& b);
  static glm::quat BodyRotation(const detail::BodyState& b);

  PhysicsWorld& self;
  Engine& engine;
  PhysicsWorldOptions options;
  detail::Settings& settings;  // the engine's, which outlive this world

  btDefaultCollisionConfiguration config;
  // Spheres against boxes in closed form rather than by the general convex search.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  detail::Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::SimulationWorld world;
  struct Filter : btOverlapFilterCallback {
    const Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  } filter;

  std::vector<std::unique_ptr<detail::ColliderState>> colliders;
  std::vector<std::unique_ptr<detail::BodyState>> bodies;
  std::vector<detail::ColliderState*> wheels;
  // States of disabled components, kept with their shapes and Bullet objects so that pooled
  // objects enabled again allocate nothing; `slot` is the index in these lists.
  std::vector<std::unique_ptr<detail::ColliderState>> parkedColliders;
  std::vector<std::unique_ptr<detail::BodyState>> parkedBodies;
  // States of destroyed components, made ready for the next new ones (see Recycle).
  std::vector<std::unique_ptr<detail::ColliderState>> spareColliders;
  std::vector<std::unique_ptr<detail::BodyState>> spareBodies;
  bool structureDirty = false;
  int64_t steps = 0;
  float lastDt = 0.02f;

  detail::ContactReporter contacts;
  std::vector<btCollisionObject*> overlapCandidates;  // of the overlap query running
  std::vector<glm::vec3> solidPositions;              // of the body RebuildBody builds
  std::vector<glm::quat> solidRotations;
};

namespace detail {
// The running world's implementation, or nullptr.
PhysicsWorld::Impl* FindImpl();
PhysicsWorld::Impl& GetImpl();

// A collider or body being freed: its parked state goes, and if it is still in the world (freed
// without OnDisable, as when the engine is torn down) it leaves the world too.
void ForgetFreed(Collider& c);
void ForgetFreed(Rigidbody& rb);
// A collider or body leaving the world at OnDisable, kept for its next enable unless it is
// being destroyed; OnDestroy also drops what it kept.
void LeaveWorld(Collider& c);
void LeaveWorld(Rigidbody& rb);
void DropParkedState(Collider& c);
void DropParkedState(Rigidbody& rb);

// The running engine's settings (made with its physics on first use); with no engine running,
// the defaults, and what is written to them is lost.
Settings& CurrentSettings();
bool LayersCollide(int a, int b);

// Geometry helpers shared by colliders and queries.
glm::vec3 ClosestPointOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c);
// Sphere test for one collider (exact for the analytic shapes, Bullet for the others).
bool SphereTouches(const Collider& c, const glm::vec3& center, float radius);
}  // namespace detail

}  // namespace kestrel::platform
