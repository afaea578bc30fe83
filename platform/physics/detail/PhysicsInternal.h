#pragma once
// Internal to platform/physics: the simulation state behind the components. Bullet stays in
// here and in the sources; public headers only see opaque pointers.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

#include <glm/gtc/quaternion.hpp>
#include "platform/base/BlockHeap.h"

#include "platform/core/Handle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/Dispatcher.h"
#include "platform/physics/detail/PairTable.h"

namespace kestrel::platform {
class Engine;
class Transform;
}  // namespace kestrel::platform

namespace kestrel::platform::detail {

struct BodyState;

inline btVector3 ToBt(const glm::vec3& v) {
  return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const glm::quat& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) {
  return btTransform(ToBt(q), ToBt(p));
}

// What a Bullet collision object stands for, kept in its user pointer.
enum class ObjectRole : int { StandaloneCollider = 1, Body = 2 };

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
};

struct PairContact {
  PairKey key;
  Handle<Collider> a, b;
  // Valid while the step that found the contact reports it (to the end of the frame), also
  // when a callback destroyed the collider meanwhile.
  Collider* rawA = nullptr;
  Collider* rawB = nullptr;
  bool trigger = false;
  std::vector<ContactPoint, BlockAllocator<ContactPoint>> points;  // normals from b towards a
  glm::vec3 impulse{0.0f};                                         // on a
  glm::vec3 relativeVelocity{0.0f};  // b's velocity minus a's, at the first point
};

// Bullet's world without per-body costs this engine never needs: damping (this world sets
// Bullet's damping to zero and applies drag itself; no body asks for Bullet's additional
// damping), predicting the motion of bodies that do not sweep, for the sweep test only,
// predicting it again before moving a body whose velocity the solver left as it was, and the
// sweeps of a fast body (see createPredictiveContacts) where they cannot meet anything. All are
// skipped only where they would change nothing, so a step comes out the same to the bit.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 public:
  void solveConstraints(btContactSolverInfo& info) override;
  // Room for the bodies and contacts of a busy step's solver batches and sweeps.
  void ReserveSolverBatch(size_t objects);
  // A kinematic body whose velocity the engine has just derived from its last pose, exactly as
  // Bullet would at the start of the step: Bullet need not derive it again (see
  // saveKinematicState). Holds until the next step.
  void NoteKinematicVelocity(const btRigidBody& body, btScalar timeStep);
  void ForgetKinematicNotes() { kinematicNotes_.clear(); }

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  // Gathers the awake islands for the solver as Bullet's own island callback does, in batches
  // of the same size, but keeps the islands without contacts from the solver. Their bodies (a
  // shot in flight) come out of the solver with their velocities plus the step's forces and
  // nothing else; FinishUntouched does that without the solver's set-up and iterations.
  struct SolverBatch final : btSimulationIslandManager::IslandCallback {
    btConstraintSolver* solver = nullptr;
    btContactSolverInfo* info = nullptr;
    btIDebugDraw* debugDrawer = nullptr;
    btDispatcher* dispatcher = nullptr;
    std::vector<btCollisionObject*> bodies;
    std::vector<btPersistentManifold*> manifolds;
    void processIsland(btCollisionObject** islandBodies, int numBodies,
                       btPersistentManifold** islandManifolds, int numManifolds,
                       int islandId) override;
    void Solve();
  };
  SolverBatch batch_;
  struct KinematicNote {
    const btRigidBody* body;
    int revision;  // the body's update count when noted: nothing changed it since
    btScalar timeStep;
  };
  std::vector<KinematicNote> kinematicNotes_;

  // The step's unhindered motion of one dynamic body (by its index among the non-static
  // bodies): from which pose and velocities it was predicted, and where to.
  struct Motion {
    bool predicted = false;
    bool clear = false;      // its predictive sweep met nothing (or it did not sweep)
    bool suspended = false;  // its second sweep is off for this integration
    btTransform from, to;
    btVector3 linear, angular;
  };
  bool Unchanged(const btRigidBody& body, const Motion& m) const;
  // The broadphase boxes of the objects that answer contacts, gathered once for the sweeps of a
  // step's phase; `still` for static colliders, which keep theirs through a step.
  struct Box {
    const btCollisionObject* object;
    btVector3 mins, maxs;
    bool still;
  };
  // Up to how many objects a look at every box is cheaper than Bullet's broadphase walk.
  static constexpr int kFewObjects = 128;
  void GatherBoxes();
  bool BoxNear(const btRigidBody& body, const btVector3& from, const btVector3& to,
               bool movedOnly) const;
  std::vector<Motion> motions_;
  std::vector<Box> boxes_;
};

// One report of a step: which kind (enter, stay, exit) about which pair, found in the step's
// contacts or, for an exit, among the pairs that ended.
struct ContactEvent {
  int kind = 0;
  bool ended = false;
  size_t index = 0;
};

// Reused by contact delivery (which callbacks never re-enter).
struct DeliveryScratch {
  std::vector<Handle<Component>> listeners;
  Collision collision;
};

}  // namespace kestrel::platform::detail

namespace kestrel::platform {

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& self);
  ~Impl();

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
  // Fills the first slots of `out` (returned: how many) and `collectIndex`.
  size_t CollectContacts(std::vector<detail::PairContact>& out);
  void ReportContacts(std::vector<detail::PairContact>& current, size_t count);
  void SimulateWheels(float dt);

  // Lookup.
  Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
  Rigidbody* BodyOf(const btCollisionObject* object) const;
  bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;
  // The body pose (the transform's pose, not the centre of mass).
  static glm::vec3 BodyPosition(const detail::BodyState& b);
  static glm::quat BodyRotation(const detail::BodyState& b);

  PhysicsWorld& self;
  Engine* engine = nullptr;

  btDefaultCollisionConfiguration config;
  // Spheres against boxes in closed form rather than by the general convex search.
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
  detail::Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::DynamicsWorld world;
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
  static constexpr size_t kSpareStates = 64;
  std::vector<std::unique_ptr<detail::ColliderState>> spareColliders;
  std::vector<std::unique_ptr<detail::BodyState>> spareBodies;
  bool structureDirty = false;
  int64_t steps = 0;
  float lastDt = 0.02f;

  // Contacts of the last step, in report order, and where to find each.
  std::vector<detail::PairContact> pairs;
  detail::PairTable pairIndex;

  // Per-step working memory, kept so that a busy step allocates nothing.
  std::vector<detail::PairContact> collected;
  detail::PairTable collectIndex;
  std::vector<detail::PairContact> endedPairs;
  std::vector<detail::ContactEvent> reportEvents;
  detail::DeliveryScratch deliveryScratch;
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

// Global settings (see Physics).
struct Settings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;
  uint32_t ignore[32] = {};  // bit b of ignore[a]: layers a and b do not collide
};
Settings& GlobalSettings();
bool LayersCollide(int a, int b);

// Geometry helpers shared by colliders and queries.
glm::vec3 ClosestPointOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
glm::vec3 ClosestPointOnTriangle(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b,
                                 const glm::vec3& c);
// Sphere test for one collider (exact for the analytic shapes, Bullet for the others).
bool SphereTouches(const Collider& c, const glm::vec3& center, float radius);
}  // namespace detail

}  // namespace kestrel::platform
