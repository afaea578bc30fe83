#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/BulletHeap.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectRole;
using detail::PairContact;
using detail::PairKey;
using detail::ShapeKind;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Contacts closer than this count as touching.
constexpr float kContactOffset = 0.01f;
// Velocity iterations of the contact solver per step (Bullet's own default is 10; six keeps
// stacks steady at less cost).
constexpr int kSolverIterations = 6;

std::unique_ptr<PhysicsWorld> g_world;
// The engine physics last saw, to notice a new one (which may sit at the same address, so a
// frame count that went back also counts) and start it from the default settings.
const Engine* g_lastEngine = nullptr;
int64_t g_lastFrame = 0;
bool g_engineEnded = false;

void ObserveEngine() {
  if (!Engine::HasCurrent())
    return;
  Engine& e = Engine::Current();
  const bool fresh = g_engineEnded || g_lastEngine != &e || e.frameCount() < g_lastFrame;
  if (fresh) {
    if (g_lastEngine != nullptr)
      detail::GlobalSettings() = detail::Settings{};
    if (g_world && g_world->impl().engine != &e)
      g_world.reset();
    if (g_world && g_world->bodyCount() == 0 && g_world->colliderCount() == 0)
      g_world.reset();
  }
  g_lastEngine = &e;
  g_lastFrame = e.frameCount();
  g_engineEnded = false;
}

// Frictions are averaged and the larger bounce wins, whatever Bullet's own rule is.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  const btCollisionObject* a = w0->getCollisionObject();
  const btCollisionObject* b = w1->getCollisionObject();
  cp.m_combinedFriction = 0.5f * (a->getFriction() + b->getFriction());
  cp.m_combinedRestitution = std::max(a->getRestitution(), b->getRestitution());
  return true;
}

const PhysicsMaterial& MaterialOf(const ColliderState& s) {
  return s.collider->material();
}

bool IsConcaveMesh(const ColliderState& s) {
  return s.collider->shapeKind() == ShapeKind::Mesh && s.shape &&
         s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

float MinAbs(const glm::vec3& v) {
  return std::min({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

float MaxAbs(const glm::vec3& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// The body of a collider: the nearest Rigidbody on its object or an ancestor that is live in
// the simulation.
BodyState* FindAttachedBody(Collider& c) {
  for (Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (const auto& comp : go.components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && !rb->IsDestroyed() && BodyState::Of(*rb) != nullptr)
        return BodyState::Of(*rb);
    }
  }
  return nullptr;
}

bool IdLess(ObjectId a, ObjectId b) {
  return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

// Takes a state out of a list in which its `slot` names its place; the last one fills the gap.
template <class State>
std::unique_ptr<State> TakeOut(std::vector<std::unique_ptr<State>>& list, State& state) {
  const size_t slot = state.slot;
  std::unique_ptr<State> out = std::move(list[slot]);
  if (slot + 1 != list.size()) {
    list[slot] = std::move(list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
  return out;
}

template <class State>
void PutIn(std::vector<std::unique_ptr<State>>& list, std::unique_ptr<State> state) {
  state->slot = list.size();
  list.push_back(std::move(state));
}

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

// The state for a component being enabled: the one it parked when last disabled, else one left
// by a destroyed component, else a new one.
template <class State, class Owner>
std::unique_ptr<State> StateForEnable(Owner& owner, std::vector<std::unique_ptr<State>>& parked,
                                      std::vector<std::unique_ptr<State>>& spare) {
  if (State* kept = State::ParkedOf(owner)) {
    State::ParkedOf(owner) = nullptr;
    std::unique_ptr<State> s = TakeOut(parked, *kept);
    ResetForReuse(*s);
    return s;
  }
  if (!spare.empty()) {
    std::unique_ptr<State> s = std::move(spare.back());
    spare.pop_back();
    return s;
  }
  return std::make_unique<State>();
}

}  // namespace

// ---- settings -----------------------------------------------------------------------------

namespace detail {

Settings& GlobalSettings() {
  static Settings settings;
  return settings;
}

bool LayersCollide(int a, int b) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32)
    return true;
  return (GlobalSettings().ignore[a] & (1u << b)) == 0;
}

PhysicsWorld::Impl* FindImpl() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->impl() : nullptr;
}

PhysicsWorld::Impl& GetImpl() {
  return PhysicsWorld::Get().impl();
}

void NoteSettingsChange() {
  ObserveEngine();
}

void DropWorldAfterEngine() {
  // The engine is gone and its objects are being freed: the world goes with them, cutting the
  // links of the physics components not yet freed.
  g_world.reset();
  g_engineEnded = true;
}

// Whatever the running engine, the world that parked a state is the one alive (a world that
// goes clears its parked states' links).
void DropParkedState(Collider& c) {
  if (g_world)
    g_world->impl().DropParked(c);
  ColliderState::ParkedOf(c) = nullptr;
}

void DropParkedState(Rigidbody& rb) {
  if (g_world)
    g_world->impl().DropParked(rb);
  BodyState::ParkedOf(rb) = nullptr;
}

void ReleaseWorldIfEmpty() {
  if (!g_world || g_world->bodyCount() > 0 || g_world->colliderCount() > 0)
    return;
  if (!Engine::HasCurrent())
    return;
  Engine& e = Engine::Current();
  if (e.inFrame())
    return;  // a scene load inside a frame: the next scene's bodies come soon
  e.RemoveSystem(g_world.get());
  g_world.reset();
}

namespace {

void RemoveFrom(PhysicsWorld::Impl& impl, Collider& c, bool keepForReuse) {
  impl.RemoveCollider(c, keepForReuse);
}

void RemoveFrom(PhysicsWorld::Impl& impl, Rigidbody& rb, bool keepForReuse) {
  impl.RemoveBody(rb, keepForReuse);
}

template <class Owner, class State>
void ForgetFreedComponent(Owner& owner) {
  if (State::ParkedOf(owner) != nullptr)
    DropParkedState(owner);
  if (State::Of(owner) == nullptr)
    return;
  if (!Engine::HasCurrent()) {
    DropWorldAfterEngine();
  } else if (PhysicsWorld::Impl* impl = FindImpl()) {
    RemoveFrom(*impl, owner, false);
    ReleaseWorldIfEmpty();
  }
  State::Of(owner) = nullptr;
}

template <class Owner, class State>
void LeaveWorldComponent(Owner& owner) {
  if (State::Of(owner) == nullptr)
    return;
  if (PhysicsWorld::Impl* impl = FindImpl()) {
    // Kept for the next enable (pooled objects come back often), unless it is going for good.
    RemoveFrom(*impl, owner, !owner.IsDestroyed());
    ReleaseWorldIfEmpty();
  }
}

}  // namespace

void ForgetFreed(Collider& c) {
  ForgetFreedComponent<Collider, ColliderState>(c);
}

void ForgetFreed(Rigidbody& rb) {
  ForgetFreedComponent<Rigidbody, BodyState>(rb);
}

void LeaveWorld(Collider& c) {
  LeaveWorldComponent<Collider, ColliderState>(c);
}

void LeaveWorld(Rigidbody& rb) {
  LeaveWorldComponent<Rigidbody, BodyState>(rb);
}

}  // namespace detail

// ---- the world ----------------------------------------------------------------------------

namespace detail {

void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep) {
  const int count = m_nonStaticRigidBodies.size();
  if (motions_.size() < static_cast<size_t>(count))
    motions_.resize(count);
  for (int i = 0; i < count; ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    Motion& m = motions_[i];
    m.predicted = m.clear = m.suspended = false;
    if (body->isStaticOrKinematicObject())
      continue;
    // Zero damping scales the velocities by pow(1, dt), exactly one.
    if (body->getLinearDamping() != 0.0f || body->getAngularDamping() != 0.0f)
      body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    // The solver changes the velocity of a body under a force (gravity included), so only a
    // body under none may keep it; the others are predicted again in any case.
    const btVector3 none(0, 0, 0);
    if (!(body->getTotalForce() == none) || !(body->getTotalTorque() == none))
      continue;
    m.predicted = true;
    m.from = body->getWorldTransform();
    m.to = body->getInterpolationWorldTransform();
    m.linear = body->getLinearVelocity();
    m.angular = body->getAngularVelocity();
  }
}

namespace {

bool SameBits(const btVector3& a, const btVector3& b) {
  return std::bit_cast<uint32_t>(a.x()) == std::bit_cast<uint32_t>(b.x()) &&
         std::bit_cast<uint32_t>(a.y()) == std::bit_cast<uint32_t>(b.y()) &&
         std::bit_cast<uint32_t>(a.z()) == std::bit_cast<uint32_t>(b.z());
}

bool SameBits(const btTransform& a, const btTransform& b) {
  return SameBits(a.getOrigin(), b.getOrigin()) && SameBits(a.getBasis()[0], b.getBasis()[0]) &&
         SameBits(a.getBasis()[1], b.getBasis()[1]) && SameBits(a.getBasis()[2], b.getBasis()[2]);
}

}  // namespace

// Whether a body still has the pose and velocities its motion was predicted from, so that
// predicting again would give the same to the bit.
bool DynamicsWorld::Unchanged(const btRigidBody& body, const Motion& m) const {
  return m.predicted && SameBits(body.getWorldTransform(), m.from) &&
         SameBits(body.getLinearVelocity(), m.linear) &&
         SameBits(body.getAngularVelocity(), m.angular);
}

// A fast body's sweep (Bullet's, in both places) walks the broadphase for boxes that the swept
// sphere's path crosses and tests the shapes of those that answer contacts. When no such box
// is near the path, the walk finds nothing and the sweep's answer is known without it: no hit.
// Looking at every box beats the walk only in a small world (a fight has a few dozen objects);
// a larger one leaves the sweeps to Bullet.
void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  releasePredictiveContacts();
  const bool sweeping = getDispatchInfo().m_useContinuous;
  const bool small = m_collisionObjects.size() <= kFewObjects;
  const int count = std::min<int>(m_nonStaticRigidBodies.size(), static_cast<int>(motions_.size()));
  bool gathered = false;
  for (int i = 0; i < count; ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    Motion& m = motions_[i];
    if (!sweeping || body->getCcdSquareMotionThreshold() == 0.0f) {
      body->setHitFraction(1.0f);  // all the base does for a body that does not sweep
      m.clear = true;
      continue;
    }
    if (small && body->isActive() && !body->isStaticOrKinematicObject() &&
        body->getCollisionShape()->isConvex()) {
      if (!gathered) {
        GatherBoxes();
        gathered = true;
      }
      // Where the body goes unhindered: predictUnconstraintMotion has just worked it out.
      if (!BoxNear(*body, body->getWorldTransform().getOrigin(),
                   body->getInterpolationWorldTransform().getOrigin(), false)) {
        body->setHitFraction(1.0f);
        m.clear = true;
        continue;
      }
    }
    // A sweep that hits leaves a predictive manifold behind.
    const int before = m_predictiveManifolds.size();
    createPredictiveContactsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
    m.clear = m_predictiveManifolds.size() == before;
  }
}

void DynamicsWorld::GatherBoxes() {
  boxes_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    const btCollisionObject* o = m_collisionObjects[i];
    if (!o->hasContactResponse())
      continue;  // never met by a sweep
    const int flags = o->getCollisionFlags();
    // (Forced box updates would renew static boxes in the step too.)
    const bool still = !getForceUpdateAllAabbs() &&
                       o->getInternalType() != btCollisionObject::CO_RIGID_BODY &&
                       (flags & btCollisionObject::CF_STATIC_OBJECT) != 0 &&
                       (flags & btCollisionObject::CF_KINEMATIC_OBJECT) == 0;
    const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
    if (proxy == nullptr || proxy->leaf == nullptr) {
      // No box to go by: near everything.
      const btVector3 big(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
      boxes_.push_back({o, -big, big, still});
      continue;
    }
    boxes_.push_back({o, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), still});
  }
}

// Whether a gathered box could be met by a sweep of `body` from `from` to `to`: near the swept
// segment, as the sweep's broadphase walk sees boxes (grown by its sphere). A wider margin
// only makes the answer yes more often.
bool DynamicsWorld::BoxNear(const btRigidBody& body, const btVector3& from, const btVector3& to,
                            bool movedOnly) const {
  const float pad = 1.5f * body.getCcdSweptSphereRadius() + 0.01f;
  btVector3 lo = from, hi = from;
  lo.setMin(to);
  hi.setMax(to);
  lo -= btVector3(pad, pad, pad);
  hi += btVector3(pad, pad, pad);
  for (const Box& b : boxes_) {
    if (b.object != &body && !(movedOnly && b.still) && b.mins.x() <= hi.x() &&
        b.maxs.x() >= lo.x() && b.mins.y() <= hi.y() && b.maxs.y() >= lo.y() &&
        b.mins.z() <= hi.z() && b.maxs.z() >= lo.z())
      return true;
  }
  return false;
}

namespace {

// What the solver does to a body that no contact or joint reaches: its velocities gain the
// step's forces (and the gyroscopic terms the body asks for), the impulses it adds are zero and
// so is its split-impulse push, so its pose stays. Worked out here with the same operations in
// the same order, so the result is the solver's to the bit (adding the zero impulses included:
// it turns a negative zero positive).
void FinishUntouched(btCollisionObject& object, const btContactSolverInfo& info) {
  object.setCompanionId(-1);
  btRigidBody* rb = btRigidBody::upcast(&object);
  if (rb == nullptr || (rb->getInvMass() == 0.0f && !rb->isKinematicObject()))
    return;  // the solver's fixed body, which it writes nothing back to
  const btScalar dt = info.m_timeStep;
  btVector3 linear = rb->getLinearVelocity();
  btVector3 angular = rb->getAngularVelocity();
  const btVector3 forceImpulse = rb->getTotalForce() * rb->getInvMass() * dt;
  btVector3 torqueImpulse = rb->getTotalTorque() * rb->getInvInertiaTensorWorld() * dt;
  if (rb->getInvMass() != 0.0f) {
    const int flags = rb->getFlags();
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT) {
      const btVector3 gyro = rb->computeGyroscopicForceExplicit(info.m_maxGyroscopicForce);
      torqueImpulse -= gyro * rb->getInvInertiaTensorWorld() * dt;
    }
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
      torqueImpulse += rb->computeGyroscopicImpulseImplicit_World(dt);
    if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
      torqueImpulse += rb->computeGyroscopicImpulseImplicit_Body(dt);
  }
  const btVector3 noImpulse(0.0f, 0.0f, 0.0f);
  linear += noImpulse;
  angular += noImpulse;
  rb->setLinearVelocity(linear + forceImpulse);
  rb->setAngularVelocity(angular + torqueImpulse);
  if (info.m_splitImpulse) {
    const btTransform pose = rb->getWorldTransform();
    rb->setWorldTransform(pose);  // as the solver writes its copy back (a new update revision)
  }
}

}  // namespace

void DynamicsWorld::NoteKinematicVelocity(const btRigidBody& body, btScalar timeStep) {
  kinematicNotes_.push_back({&body, body.getUpdateRevisionInternal(), timeStep});
}

// Bullet derives every awake kinematic body's velocity from its previous and current pose at the
// start of a step. The engine has just done that for the bodies it moved (SyncKinematic), with
// the same function on the same poses and time step, so for those only the rest of Bullet's
// bookkeeping remains: the poses and velocities it interpolates from next.
void DynamicsWorld::saveKinematicState(btScalar timeStep) {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (body == nullptr || body->getActivationState() == ISLAND_SLEEPING ||
        !body->isKinematicObject())
      continue;
    const bool noted =
        timeStep != 0.0f && body->getMotionState() == nullptr &&
        std::any_of(kinematicNotes_.begin(), kinematicNotes_.end(), [&](const KinematicNote& n) {
          return n.body == body && n.revision == body->getUpdateRevisionInternal() &&
                 n.timeStep == timeStep;
        });
    if (!noted)
      body->saveKinematicState(timeStep);
  }
  kinematicNotes_.clear();
}

void DynamicsWorld::ReserveSolverBatch(size_t objects) {
  batch_.bodies.reserve(objects);
  batch_.manifolds.reserve(objects);
  motions_.reserve(objects);
  boxes_.reserve(objects);
  kinematicNotes_.reserve(objects);
}

void DynamicsWorld::SolverBatch::processIsland(btCollisionObject** islandBodies, int numBodies,
                                               btPersistentManifold** islandManifolds,
                                               int numManifolds, int /*islandId*/) {
  // An island without contacts (a shot in flight) is finished here; one with contacts goes to
  // the solver whole, which is exact for any of its bodies a contact does not reach too.
  if (numManifolds == 0) {
    for (int i = 0; i < numBodies; ++i) FinishUntouched(*islandBodies[i], *info);
    return;
  }
  bodies.insert(bodies.end(), islandBodies, islandBodies + numBodies);
  manifolds.insert(manifolds.end(), islandManifolds, islandManifolds + numManifolds);
  if (info->m_minimumSolverBatchSize <= 1 ||
      static_cast<int>(manifolds.size()) > info->m_minimumSolverBatchSize)
    Solve();
}

void DynamicsWorld::SolverBatch::Solve() {
  if (!bodies.empty() || !manifolds.empty()) {
    solver->solveGroup(bodies.empty() ? nullptr : bodies.data(), static_cast<int>(bodies.size()),
                       manifolds.empty() ? nullptr : manifolds.data(),
                       static_cast<int>(manifolds.size()), nullptr, 0, *info, debugDrawer,
                       dispatcher);
  }
  bodies.clear();
  manifolds.clear();
}

// Bullet's solving of the awake islands, for a world without joints (the engine makes none):
// the same islands in the same batches, with the bodies no contact reaches finished apart.
void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
  if (getNumConstraints() != 0 || m_islandManager == nullptr ||
      !m_islandManager->getSplitIslands() || m_constraintSolver == nullptr ||
      m_constraintSolver->getSolverType() != BT_SEQUENTIAL_IMPULSE_SOLVER) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    return;
  }
  batch_.solver = m_constraintSolver;
  batch_.info = &info;
  batch_.debugDrawer = getDebugDrawer();
  batch_.dispatcher = getDispatcher();
  batch_.bodies.clear();
  batch_.manifolds.clear();
  m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
  m_islandManager->buildAndProcessIslands(getDispatcher(), this, &batch_);
  batch_.Solve();
  m_constraintSolver->allSolved(info, getDebugDrawer());
}

// Moves each dynamic body to its integrated pose, as Bullet does, but without predicting its
// motion again when the solver left its velocity (and split impulses its pose) as they were.
// Bullet also sweeps a fast body a second time, now with its solved velocity, to stop it short
// of what it would pass. When that velocity is still the one of a predictive sweep that met
// nothing, the second sweep could only meet something that moved in between (static colliders
// stay as they were); with nothing that moved near its path its answer is known: nothing.
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  const int count = m_nonStaticRigidBodies.size();
  if (getApplySpeculativeContactRestitution() || motions_.size() < static_cast<size_t>(count)) {
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    return;
  }
  const bool sweeping = getDispatchInfo().m_useContinuous;
  const bool small = m_collisionObjects.size() <= kFewObjects;
  bool gathered = false;
  for (int i = 0; i < count; ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    const Motion& m = motions_[i];
    const bool same = Unchanged(*body, m);
    if (sweeping && body->getCcdSquareMotionThreshold() != 0.0f) {
      bool needed = true;
      if (small && same && m.clear && body->isActive()) {
        if (!gathered) {
          GatherBoxes();  // the boxes as this step's broadphase update left them
          gathered = true;
        }
        needed = BoxNear(*body, m.from.getOrigin(), m.to.getOrigin(), true);
      }
      if (needed) {
        integrateTransformsInternal(&m_nonStaticRigidBodies[i], 1, timeStep);
        continue;
      }
    }
    body->setHitFraction(1.0f);
    if (!body->isActive() || body->isStaticOrKinematicObject())
      continue;
    if (same) {
      body->proceedToTransform(m.to);
    } else {
      btTransform predicted;
      body->predictIntegratedTransform(timeStep, predicted);
      body->proceedToTransform(predicted);
    }
  }
}

}  // namespace detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
  ObserveEngine();
  if (g_world && Engine::HasCurrent() && g_world->impl().engine != &Engine::Current())
    return nullptr;
  return g_world.get();
}

PhysicsWorld& PhysicsWorld::Get() {
  assert(Engine::HasCurrent() && "physics needs a running engine");
  ObserveEngine();
  if (!g_world) {
    g_world.reset(new PhysicsWorld());
    g_world->impl().engine = &Engine::Current();
  }
  // Also a world kept through an engine that ended without telling (see ObserveEngine) must
  // tick in the running one.
  g_world->impl().engine = &Engine::Current();
  Engine::Current().AddSystem(g_world.get());
  return *g_world;
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->colliders.size());
}

int64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) {
  g_lastFrame = impl_->engine->frameCount();
  impl_->Step(fixedDeltaTime);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& owner)
    : self(owner), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
  detail::InstallBulletHeap();  // already done at start; this keeps it linked in
  filter.impl = this;
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(detail::GlobalSettings().gravity));
  world.getSolverInfo().m_splitImpulse = true;
  world.getSolverInfo().m_numIterations = kSolverIterations;
  // Static colliders keep their boxes until they move (SyncStandalone updates them then).
  world.setForceUpdateAllAabbs(false);
  // Moving boxes are kept a little longer along their motion, so the broadphase tree is
  // refitted and searched for new pairs less often than every step.
  broadphase.setVelocityPrediction(0.5f);

  gContactAddedCallback = &CombineMaterials;
  spareColliders.reserve(kSpareStates);
  spareBodies.reserve(kSpareStates);
  // Room for a busy fight's colliders and bodies up front, so pooled objects switching on and
  // off do not grow the lists mid-fight.
  colliders.reserve(256);
  bodies.reserve(256);
  parkedColliders.reserve(256);
  parkedBodies.reserve(256);
  // And for a busy step's contacts and their reports.
  pairs.reserve(128);
  collected.reserve(128);
  endedPairs.reserve(64);
  reportEvents.reserve(256);
  deliveryScratch.listeners.reserve(16);
  deliveryScratch.collision.contacts.reserve(16);
  overlapCandidates.reserve(128);
  world.ReserveSolverBatch(128);
}

PhysicsWorld::Impl::~Impl() {
  // Components may outlive the world only in a process that tears down oddly; cut their links.
  for (auto& s : colliders) {
    if (s->object)
      world.removeCollisionObject(s->object.get());
    ColliderState::Of(*s->collider) = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld)
      world.removeRigidBody(b->rb.get());
    BodyState::Of(*b->body) = nullptr;
  }
  for (auto& s : parkedColliders) ColliderState::ParkedOf(*s->collider) = nullptr;
  for (auto& b : parkedBodies) BodyState::ParkedOf(*b->body) = nullptr;
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                         btBroadphaseProxy* p1) const {
  return impl->ShouldCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PhysicsWorld::Impl::ShouldCollide(const btCollisionObject* a,
                                       const btCollisionObject* b) const {
  struct Side {
    const BodyState* body = nullptr;
    int layer = 0;
    bool character = false;
  };
  auto describe = [](const btCollisionObject* o, Side& side) -> bool {
    if (o->getUserIndex() == static_cast<int>(ObjectRole::Body)) {
      auto* bs = static_cast<const BodyState*>(o->getUserPointer());
      if (bs->shapeless || !bs->body->detectCollisions())
        return false;
      side.body = bs;
      side.layer = bs->layer;
      return true;
    }
    if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
      auto* cs = static_cast<const ColliderState*>(o->getUserPointer());
      side.body = cs->body;
      side.layer = cs->layer;
      side.character = cs->collider->shapeKind() == ShapeKind::Character;
      if (cs->body && !cs->body->body->detectCollisions())
        return false;
      return true;
    }
    return false;  // a query's own object
  };
  Side sa, sb;
  if (!describe(a, sa) || !describe(b, sb))
    return false;
  if (sa.body != nullptr && sa.body == sb.body)
    return false;
  if (sa.body == nullptr && sb.body == nullptr && !sa.character && !sb.character)
    return false;  // two static colliders never meet
  return detail::LayersCollide(sa.layer, sb.layer);
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  if (ColliderState::Of(c) != nullptr)
    return;
  std::unique_ptr<ColliderState> s = StateForEnable(c, parkedColliders, spareColliders);
  s->collider = &c;
  s->id = c.id();
  ColliderState::Of(c) = s.get();
  PutIn(colliders, std::move(s));
  structureDirty = true;
  // Queries right after creation should already see it.
  RebuildCollider(*colliders.back());
  ApplyPendingChanges();
}

void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool keepForReuse) {
  ColliderState* s = ColliderState::Of(c);
  if (s == nullptr)
    return;
  ForgetPairsOf(s->id);
  if (s->body != nullptr) {
    BodyState& b = *s->body;
    std::erase(b.followers, s);
    std::erase(b.wheels, s);
    if (s->inCompound) {
      std::erase(b.solids, s);
      // The compound must not keep pointing at a shape about to be freed.
      RebuildBody(b);
    }
  }
  std::erase(wheels, s);
  RemoveStandalone(*s);
  ColliderState::Of(c) = nullptr;
  std::unique_ptr<ColliderState> owned = TakeOut(colliders, *s);
  if (keepForReuse) {
    ColliderState::ParkedOf(c) = owned.get();
    PutIn(parkedColliders, std::move(owned));
  } else {
    Recycle(std::move(owned));
  }
}

// Destroyed components leave their states for new ones: waves of pooled and freshly made
// objects replace each other all through a fight.
void PhysicsWorld::Impl::Recycle(std::unique_ptr<ColliderState> s) {
  if (spareColliders.size() >= kSpareStates)
    return;
  ResetForReuse(*s);
  spareColliders.push_back(std::move(s));
}

void PhysicsWorld::Impl::Recycle(std::unique_ptr<BodyState> b) {
  if (spareBodies.size() >= kSpareStates)
    return;
  ResetForReuse(*b);
  spareBodies.push_back(std::move(b));
}

void PhysicsWorld::Impl::DropParked(Collider& c) {
  if (ColliderState* kept = ColliderState::ParkedOf(c)) {
    ColliderState::ParkedOf(c) = nullptr;
    Recycle(TakeOut(parkedColliders, *kept));
  }
}

void PhysicsWorld::Impl::DropParked(Rigidbody& rb) {
  if (BodyState* kept = BodyState::ParkedOf(rb)) {
    BodyState::ParkedOf(rb) = nullptr;
    Recycle(TakeOut(parkedBodies, *kept));
  }
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  if (BodyState::Of(rb) != nullptr)
    return;
  std::unique_ptr<BodyState> b = StateForEnable(rb, parkedBodies, spareBodies);
  b->body = &rb;
  b->id = rb.id();
  BodyState::Of(rb) = b.get();
  PutIn(bodies, std::move(b));
  BodyState& state = *bodies.back();
  RebuildBody(state);
  state.rb->setLinearVelocity(ToBt(rb.velocity_) * state.rb->getLinearFactor());
  state.rb->setAngularVelocity(ToBt(rb.angularVelocity_) * state.rb->getAngularFactor());
  MarkSubtreeDirty(rb.gameObject());
  ApplyPendingChanges();
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb, bool keepForReuse) {
  BodyState* b = BodyState::Of(rb);
  if (b == nullptr)
    return;
  // Keep the motion for a later enable.
  rb.velocity_ = ToGlm(b->rb->getLinearVelocity());
  rb.angularVelocity_ = ToGlm(b->rb->getAngularVelocity());
  for (ColliderState* s : b->solids) {
    ForgetPairsOf(s->id);
    s->body = nullptr;
    s->inCompound = false;
    MarkColliderDirty(*s);
  }
  for (ColliderState* s : b->followers) {
    ForgetPairsOf(s->id);
    s->body = nullptr;
    MarkColliderDirty(*s);
  }
  for (ColliderState* s : b->wheels) {
    s->body = nullptr;
    MarkColliderDirty(*s);
  }
  RemoveBodyFromWorld(*b);
  if (b->compound) {
    // Children belong to their colliders.
    while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
  }
  BodyState::Of(rb) = nullptr;
  std::unique_ptr<BodyState> owned = TakeOut(bodies, *b);
  if (keepForReuse) {
    BodyState::ParkedOf(rb) = owned.get();
    PutIn(parkedBodies, std::move(owned));
  } else {
    Recycle(std::move(owned));
  }
}

void PhysicsWorld::Impl::MarkColliderDirty(ColliderState& s) {
  s.needsRebuild = true;
  s.shapeOnly = false;
  structureDirty = true;
}

void PhysicsWorld::Impl::MarkSubtreeDirty(GameObject& root) {
  // A walk of its own rather than a list of the colliders: this runs on every body enable.
  for (const auto& comp : root.components()) {
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      if (ColliderState* s = ColliderState::Of(*c))
        MarkColliderDirty(*s);
    }
  }
  for (Transform* child : root.transform().children()) MarkSubtreeDirty(child->gameObject());
}

void PhysicsWorld::Impl::ForgetPairsOf(ObjectId collider) {
  bool changed = false;
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (it->key.a == collider || it->key.b == collider) {
      it = pairs.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) {
    pairIndex.Clear();
    for (size_t i = 0; i < pairs.size(); ++i) pairIndex.Set(pairs[i].key, i);
  }
}

// ---- building -----------------------------------------------------------------------------

namespace {

// The shape of one collider at a given world scale; false when the collider has no usable
// shape (a bad mesh or height field).
// Authored mesh and height data that fails its check is reported once and left out.
bool ShapeDataIsValid(const char* kind, const Collider& c, const std::string& problem) {
  if (problem.empty())
    return true;
  LogError(std::string(kind) + " on \"" + c.gameObject().name() + "\": " + problem +
           "; the collider is left out of the simulation");
  return false;
}

bool BuildShape(ColliderState& s, const glm::vec3& scale, bool needConvex) {
  // A box, sphere or capsule built again with the same dimensions keeps its shape: pooled
  // objects enabled again and colliders switched between trigger and solid allocate nothing.
  if (s.builtShapeType < 0)
    s.shape.reset();  // before the mesh data it may point at
  std::unique_ptr<btCollisionShape> kept = std::move(s.shape);
  const int keptType = s.builtShapeType;
  const glm::vec4 keptParams = s.builtParams;
  s.builtShapeType = -1;
  auto reuse = [&](int type, const glm::vec4& params) {
    s.builtShapeType = type;
    s.builtParams = params;
    if (kept && keptType == type && keptParams == params) {
      s.shape = std::move(kept);
      return true;
    }
    return false;
  };
  s.meshArray.reset();
  s.meshVertices.clear();
  s.meshIndices.clear();
  s.field.reset();
  s.shapeOffset = glm::vec3(0.0f);
  s.volume = 0.0f;
  Collider& c = *s.collider;
  const glm::vec3 absScale = glm::abs(scale);
  switch (c.shapeKind()) {
    case ShapeKind::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      const glm::vec3 half = glm::max(glm::abs(box.size() * scale) * 0.5f, glm::vec3(1e-4f));
      if (!reuse(BOX_SHAPE_PROXYTYPE, glm::vec4(half, 0.0f))) {
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        shape->setMargin(std::min(0.04f, MinAbs(half) * 0.2f));
        s.shape = std::move(shape);
      }
      s.shapeOffset = box.center() * scale;
      s.volume = 8.0f * half.x * half.y * half.z;
      return true;
    }
    case ShapeKind::Sphere: {
      auto& sphere = static_cast<SphereCollider&>(c);
      const float r = std::max(1e-4f, sphere.radius() * MaxAbs(scale));
      if (!reuse(SPHERE_SHAPE_PROXYTYPE, glm::vec4(r, 0.0f, 0.0f, 0.0f)))
        s.shape = std::make_unique<btSphereShape>(r);
      s.shapeOffset = sphere.center() * scale;
      s.volume = 4.18879f * r * r * r;
      return true;
    }
    case ShapeKind::Capsule:
    case ShapeKind::Character: {
      glm::vec3 center;
      float radius, height;
      int axis = 1;
      if (c.shapeKind() == ShapeKind::Capsule) {
        auto& cap = static_cast<CapsuleCollider&>(c);
        center = cap.center();
        radius = cap.radius();
        height = cap.height();
        axis = cap.direction();
      } else {
        auto& cc = static_cast<CharacterController&>(c);
        center = cc.center();
        radius = cc.radius();
        height = cc.height();
      }
      const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      const float r = std::max(1e-4f, radius * std::max(absScale[o1], absScale[o2]));
      const float h = std::max(height * absScale[axis], 2.0f * r);
      const float cyl = h - 2.0f * r;
      if (!reuse(CAPSULE_SHAPE_PROXYTYPE, glm::vec4(r, cyl, static_cast<float>(axis), 0.0f))) {
        if (axis == 0)
          s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2)
          s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
          s.shape = std::make_unique<btCapsuleShape>(r, cyl);
      }
      s.shapeOffset = center * scale;
      s.volume = 3.14159265f * r * r * (cyl + 4.0f / 3.0f * r);
      return true;
    }
    case ShapeKind::Mesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      const auto& mesh = mc.mesh();
      if (!mesh)
        return false;
      if (!ShapeDataIsValid("MeshCollider", c, mesh->Validate()))
        return false;
      s.meshVertices.reserve(mesh->vertices.size());
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const glm::vec3& v : mesh->vertices) {
        const glm::vec3 sv = v * scale;
        s.meshVertices.push_back(ToBt(sv));
        lo = glm::min(lo, sv);
        hi = glm::max(hi, sv);
      }
      const glm::vec3 ext = hi - lo;
      s.volume = std::max(ext.x * ext.y * ext.z, 1e-6f);
      if (needConvex || mc.convex()) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (const btVector3& v : s.meshVertices) hull->addPoint(v, false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        s.shape = std::move(hull);
        return true;
      }
      s.meshIndices.assign(mesh->indices.begin(), mesh->indices.end());
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(s.meshIndices.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
      part.m_triangleIndexStride = 3 * sizeof(int);
      part.m_numVertices = static_cast<int>(s.meshVertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
      part.m_vertexStride = sizeof(btVector3);
      part.m_indexType = PHY_INTEGER;
      part.m_vertexType = PHY_FLOAT;
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>();
      s.meshArray->addIndexedMesh(part, PHY_INTEGER);
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
      return true;
    }
    case ShapeKind::Terrain: {
      auto& tc = static_cast<TerrainCollider&>(c);
      const auto& field = tc.heightField();
      if (!field)
        return false;
      if (!ShapeDataIsValid("TerrainCollider", c, field->Validate()))
        return false;
      s.field = field;
      const auto [lo, hi] = std::minmax_element(field->heights.begin(), field->heights.end());
      const float minH = *lo, maxH = std::max(*hi, *lo + 1e-4f);
      auto shape = std::make_unique<btHeightfieldTerrainShape>(
          field->samplesX, field->samplesZ, field->heights.data(), minH, maxH, 1, false);
      shape->setLocalScaling(btVector3(field->size.x / (field->samplesX - 1), 1.0f,
                                       field->size.z / (field->samplesZ - 1)));
      s.shape = std::move(shape);
      s.shapeOffset = glm::vec3(field->size.x * 0.5f, 0.5f * (minH + maxH), field->size.z * 0.5f);
      s.volume = field->size.x * field->size.z;
      return true;
    }
    case ShapeKind::Wheel:
      return true;  // no shape: wheels work by ray
  }
  return false;
}

btTransform StandalonePose(const ColliderState& s, const glm::vec3& pos, const glm::quat& rot) {
  if (s.collider->shapeKind() == ShapeKind::Terrain)
    return ToBt(pos + s.shapeOffset, glm::quat(1, 0, 0, 0));
  if (s.collider->shapeKind() == ShapeKind::Character)  // always upright
    return ToBt(pos + rot * s.shapeOffset, glm::quat(1, 0, 0, 0));
  return ToBt(pos + rot * s.shapeOffset, rot);
}

}  // namespace

void PhysicsWorld::Impl::RemoveStandalone(ColliderState& s) {
  if (!s.object)
    return;
  const btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
  const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  world.removeCollisionObject(s.object.get());
  s.spareObject = std::move(s.object);
  WakeBodiesNear(lo, hi);
}

void PhysicsWorld::Impl::RebuildCollider(ColliderState& s) {
  s.needsRebuild = false;
  Collider& c = *s.collider;
  if (!s.shapeOnly)
    ForgetPairsOf(s.id);

  // Leave the old place.
  if (s.body != nullptr) {
    BodyState& old = *s.body;
    std::erase(old.followers, &s);
    std::erase(old.wheels, &s);
    if (s.inCompound) {
      std::erase(old.solids, &s);
      s.inCompound = false;
      s.body = nullptr;
      // The body must let go of the shape before it is rebuilt below.
      RebuildBody(old);
    }
  }
  std::erase(wheels, &s);
  s.inCompound = false;
  s.body = nullptr;
  RemoveStandalone(s);

  const Transform& t = c.transform();
  s.pos = t.position();
  s.rot = t.rotation();
  s.scale = t.lossyScale();
  s.parent = t.parent();
  s.layer = c.gameObject().layer();
  s.builtTrigger = c.isTrigger();

  BodyState* body = c.shapeKind() == ShapeKind::Character ? nullptr : FindAttachedBody(c);
  const bool dynamicBody = body != nullptr && !body->body->isKinematic();
  s.valid = BuildShape(s, s.scale, dynamicBody && !c.isTrigger());
  s.body = body;

  if (c.shapeKind() == ShapeKind::Wheel) {
    if (body != nullptr) {
      body->wheels.push_back(&s);
      wheels.push_back(&s);
    }
    return;
  }
  if (!s.valid)
    return;

  if (body != nullptr && !c.isTrigger() && !IsConcaveMesh(s)) {
    s.inCompound = true;
    body->solids.push_back(&s);
    body->needsRebuild = true;
    structureDirty = true;
    return;
  }

  std::unique_ptr<btCollisionObject> obj = std::move(s.spareObject);
  if (obj) {
    // As new: nothing of its last time in the simulation may carry over.
    obj->~btCollisionObject();
    new (obj.get()) btCollisionObject();
  } else {
    obj = std::make_unique<btCollisionObject>();
  }
  obj->setCollisionShape(s.shape.get());
  obj->setUserPointer(&s);
  obj->setUserIndex(static_cast<int>(ObjectRole::StandaloneCollider));
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  const bool moving = body != nullptr || c.shapeKind() == ShapeKind::Character;
  flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger())
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(MaterialOf(s).dynamicFriction);
  obj->setRestitution(MaterialOf(s).bounciness);
  const btTransform pose = StandalonePose(s, s.pos, s.rot);
  obj->setWorldTransform(pose);
  obj->setInterpolationWorldTransform(pose);
  obj->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s.object = std::move(obj);
  world.addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
  if (body != nullptr)
    body->followers.push_back(&s);
  btVector3 lo, hi;
  s.shape->getAabb(pose, lo, hi);
  WakeBodiesNear(lo, hi);
}

glm::vec3 PhysicsWorld::Impl::BodyPosition(const BodyState& b) {
  const btTransform& tr = b.rb->getWorldTransform();
  return ToGlm(tr.getOrigin()) - ToGlm(tr.getRotation()) * b.com;
}

glm::quat PhysicsWorld::Impl::BodyRotation(const BodyState& b) {
  return ToGlm(b.rb->getWorldTransform().getRotation());
}

void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  b.needsRebuild = false;
  Rigidbody& r = *b.body;
  const bool wasInWorld = b.inWorld;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (b.rb && !b.freshBody) {
    linear = b.rb->getLinearVelocity();
    angular = b.rb->getAngularVelocity();
  }
  RemoveBodyFromWorld(b);
  for (ColliderState* s : b.solids) {
    if (!s->shapeOnly)
      ForgetPairsOf(s->id);
  }

  const Transform& t = r.transform();
  const glm::vec3 bodyPos = t.position();
  const glm::quat bodyRot = t.rotation();
  const glm::quat inv = glm::inverse(bodyRot);

  // Where each solid collider sits in the body's frame.
  std::vector<glm::vec3>& localPos = solidPositions;
  std::vector<glm::quat>& localRot = solidRotations;
  localPos.clear();
  localRot.clear();
  float volume = 0.0f;
  glm::vec3 weighted(0.0f);
  for (ColliderState* s : b.solids) {
    const Transform& ct = s->collider->transform();
    const glm::quat crot = ct.rotation();
    const glm::vec3 p = inv * (ct.position() + crot * s->shapeOffset - bodyPos);
    localPos.push_back(p);
    localRot.push_back(glm::normalize(inv * crot));
    volume += s->volume;
    weighted += p * s->volume;
  }
  if (r.centerOfMassSet_)
    b.com = r.centerOfMass_;
  else if (volume > 0.0f)
    b.com = weighted / volume;
  else
    b.com = glm::vec3(0.0f);

  btCollisionShape* shape = nullptr;
  if (b.compound) {
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
  }
  b.shapeless = b.solids.empty();
  if (b.shapeless) {
    if (!b.placeholder)
      b.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder.get();
  } else if (b.solids.size() == 1 && glm::length(localPos[0] - b.com) < 1e-6f &&
             std::fabs(std::fabs(localRot[0].w) - 1.0f) < 1e-6f) {
    shape = b.solids[0]->shape.get();
    b.solids[0]->childIndex = 0;
  } else {
    if (!b.compound)
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
      b.compound->addChildShape(ToBt(localPos[i] - b.com, localRot[i]), b.solids[i]->shape.get());
      b.solids[i]->childIndex = static_cast<int>(i);
    }
    b.compound->recalculateLocalAabb();
    shape = b.compound.get();
  }

  if (!b.rb || b.freshBody) {
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, nullptr, shape, btVector3(1, 1, 1));
    if (b.rb) {
      b.rb->~btRigidBody();
      new (b.rb.get()) btRigidBody(info);
    } else {
      b.rb = std::make_unique<btRigidBody>(info);
    }
    b.freshBody = false;
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(static_cast<int>(ObjectRole::Body));
  } else {
    b.rb->setCollisionShape(shape);
  }
  const btTransform pose = ToBt(bodyPos + bodyRot * b.com, bodyRot);
  b.rb->setWorldTransform(pose);
  b.rb->setInterpolationWorldTransform(pose);
  b.layer = r.gameObject().layer();
  ApplyBodySettings(b);
  if (!r.isKinematic_) {
    b.rb->setLinearVelocity(linear * b.rb->getLinearFactor());
    b.rb->setAngularVelocity(angular * b.rb->getAngularFactor());
  }
  b.writtenLocalPos = t.localPosition();
  b.writtenLocalRot = t.localRotation();
  AddBodyToWorld(b);
  (void)wasInWorld;
}

void PhysicsWorld::Impl::UpdateMassProperties(BodyState& b) {
  Rigidbody& r = *b.body;
  const float mass = r.isKinematic_ ? 0.0f : r.mass_;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    if (b.shapeless)
      inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.05f * 0.05f);
    else
      b.rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
  }
  b.rb->setMassProps(mass, inertia);
  b.rb->updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyState& b) {
  Rigidbody& r = *b.body;
  btRigidBody& rb = *b.rb;
  UpdateMassProperties(b);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (r.isKinematic_)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.shapeless)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  if (r.isKinematic_) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
    rb.forceActivationState(ACTIVE_TAG);
  }
  if (r.useGravity_ && !r.isKinematic_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(detail::GlobalSettings().gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.setDamping(0.0f, 0.0f);  // drag is applied by this world, see Rigidbody
  // Bodies keep their spin axis as the game expects; the gyroscopic term costs and surprises.
  rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  const auto c = r.constraints_;
  using RC = RigidbodyConstraints;
  rb.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.0f : 1.0f,
                               HasFlag(c, RC::FreezePositionY) ? 0.0f : 1.0f,
                               HasFlag(c, RC::FreezePositionZ) ? 0.0f : 1.0f));
  rb.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.0f : 1.0f,
                                HasFlag(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                                HasFlag(c, RC::FreezeRotationZ) ? 0.0f : 1.0f));
  // Bullet's factors scale only what forces and impulses add; a locked axis keeps no speed of
  // its own either, or it would go on moving.
  rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
  rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  if (r.collisionMode_ != CollisionDetectionMode::Discrete && !b.shapeless) {
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    const float extent = std::max(1e-3f, MinAbs(ToGlm(hi - lo)));
    rb.setCcdMotionThreshold(extent * 0.25f);
    rb.setCcdSweptSphereRadius(extent * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
  }
  const float sleepSpeed = std::sqrt(2.0f * std::max(0.0f, r.sleepThreshold_));
  rb.setSleepingThresholds(sleepSpeed, sleepSpeed);
  if (!b.solids.empty()) {
    rb.setFriction(b.solids[0]->collider->material().dynamicFriction);
    rb.setRestitution(b.solids[0]->collider->material().bounciness);
  }
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
  if (b.inWorld)
    return;
  world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // addRigidBody sets the world's gravity; a body without gravity keeps none.
  if (!b.body->useGravity_ || b.body->isKinematic_)
    b.rb->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld)
    return;
  const btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
  const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
  WakeBodiesNear(lo, hi);
}

void PhysicsWorld::Impl::WakeBodiesNear(const btVector3& lo, const btVector3& hi) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == static_cast<int>(ObjectRole::Body) &&
          !o->isStaticOrKinematicObject())
        o->activate(true);
      return true;
    }
  } waker;
  const btVector3 pad(kContactOffset * 4, kContactOffset * 4, kContactOffset * 4);
  const btVector3 min = lo - pad, max = hi + pad;
  broadphase.aabbTest(min, max, waker);
}

void PhysicsWorld::Impl::ApplyPendingChanges() {
  if (!structureDirty)
    return;
  structureDirty = false;
  for (size_t i = 0; i < colliders.size(); ++i) {
    if (colliders[i]->needsRebuild)
      RebuildCollider(*colliders[i]);
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i]->needsRebuild)
      RebuildBody(*bodies[i]);
  }
  for (auto& c : colliders) c->shapeOnly = false;
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncStandalone(ColliderState& s, bool wake) {
  if (!s.object)
    return;
  const Transform& t = s.collider->transform();
  glm::vec3 pos;
  glm::quat rot;
  if (t.parent() == nullptr) {
    // A root object's world pose is its local pose: no matrices needed to see it unchanged.
    pos = t.localPosition();
    rot = t.localRotation();
  } else {
    pos = t.position();
    rot = t.rotation();
  }
  if (pos == s.pos && rot == s.rot)
    return;
  s.pos = pos;
  s.rot = rot;
  const btTransform pose = StandalonePose(s, pos, rot);
  btVector3 lo0, hi0;
  s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo0, hi0);
  s.object->setWorldTransform(pose);
  world.updateSingleAabb(s.object.get());
  if (wake) {
    btVector3 lo, hi;
    s.object->getCollisionShape()->getAabb(pose, lo, hi);
    lo.setMin(lo0);
    hi.setMax(hi0);
    WakeBodiesNear(lo, hi);
  }
}

void PhysicsWorld::Impl::SyncKinematic(BodyState& b, float dt) {
  Rigidbody& r = *b.body;
  Transform& t = r.transform();
  glm::vec3 pos;
  glm::quat rot;
  if (b.hasPendingMove) {
    pos = b.pendingPos;
    rot = b.pendingRot;
    b.hasPendingMove = false;
    t.SetPositionAndRotation(pos, rot);
  } else {
    pos = t.position();
    rot = t.rotation();
  }
  const btTransform target = ToBt(pos + rot * b.com, rot);
  const btTransform& current = b.rb->getWorldTransform();
  // Bullet derives the kinematic velocity from the previous pose on its step.
  b.rb->setInterpolationWorldTransform(current);
  b.rb->setWorldTransform(target);
  // Bullet's own derivation (which the step then skips, see DynamicsWorld::saveKinematicState):
  // the same function compiled here can round differently.
  b.rb->saveKinematicState(dt);
  world.NoteKinematicVelocity(*b.rb, dt);
  b.writtenLocalPos = t.localPosition();
  b.writtenLocalRot = t.localRotation();
}

void PhysicsWorld::Impl::SyncTransforms() {
  ApplyPendingChanges();
  // Most colliders have not moved, and checking one is a walk from its state to its component
  // to its object: fetch the colliders ahead one link at a time so the walk seldom waits.
  const size_t count = colliders.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 12 < count)
      __builtin_prefetch(colliders[i + 12].get());
    if (i + 8 < count)
      __builtin_prefetch(colliders[i + 8]->collider);
    if (i + 4 < count) {
      const GameObject& ahead = colliders[i + 4]->collider->gameObject();
      __builtin_prefetch(&ahead);
      __builtin_prefetch(&ahead.transform());
    }
    ColliderState& s = *colliders[i];
    const Transform& t = s.collider->transform();
    if (t.parent() != s.parent || t.gameObject().layer() != s.layer ||
        s.collider->isTrigger() != s.builtTrigger) {
      MarkColliderDirty(s);
      continue;
    }
    if (s.object && s.body == nullptr && s.collider->shapeKind() != ShapeKind::Terrain) {
      if ((t.parent() == nullptr ? t.localScale() : t.lossyScale()) != s.scale) {
        MarkColliderDirty(s);
        continue;
      }
    }
    SyncStandalone(s, s.body == nullptr);
  }
  ApplyPendingChanges();
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    Rigidbody& r = *b.body;
    if (r.gameObject().layer() != b.layer) {
      b.layer = r.gameObject().layer();
      if (b.inWorld)
        world.refreshBroadphaseProxy(b.rb.get());
    }
    if (r.isKinematic_)
      continue;  // moved in the step, see SyncKinematic
    const Transform& t = r.transform();
    if (t.localPosition() == b.writtenLocalPos && t.localRotation() == b.writtenLocalRot)
      continue;
    // Someone set the transform: the body jumps there and keeps its velocity.
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const btTransform pose = ToBt(pos + rot * b.com, rot);
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    b.rb->activate(true);
    if (b.inWorld)
      world.updateSingleAabb(b.rb.get());
    b.writtenLocalPos = t.localPosition();
    b.writtenLocalRot = t.localRotation();
  }
}

void PhysicsWorld::Impl::WriteBackBody(BodyState& b) {
  Rigidbody& r = *b.body;
  if (r.isKinematic_ || !b.rb->isActive())
    return;
  Transform& t = r.transform();
  // As BodyPosition and BodyRotation, with the rotation taken from the matrix once.
  const btTransform& tr = b.rb->getWorldTransform();
  const glm::quat rot = ToGlm(tr.getRotation());
  t.SetPositionAndRotation(ToGlm(tr.getOrigin()) - rot * b.com, rot);
  b.writtenLocalPos = t.localPosition();
  b.writtenLocalRot = t.localRotation();
}

void PhysicsWorld::Impl::Step(float dt) {
  lastDt = dt;
  world.ForgetKinematicNotes();
  // Components destroyed this frame leave before the step, although their OnDisable comes at
  // the end of the frame.
  for (size_t i = colliders.size(); i-- > 0;) {
    if (i < colliders.size() && colliders[i]->collider->IsDestroyed())
      RemoveCollider(*colliders[i]->collider);
  }
  for (size_t i = bodies.size(); i-- > 0;) {
    if (i < bodies.size() && bodies[i]->body->IsDestroyed())
      RemoveBody(*bodies[i]->body);
  }
  // Bodies without gravity carry Bullet's flag that keeps the world's gravity off them (see
  // ApplyBodySettings), so only a changed gravity needs handing to the others.
  if (const btVector3 g = ToBt(detail::GlobalSettings().gravity);
      !detail::SameBits(world.getGravity(), g))
    world.setGravity(g);
  SyncTransforms();

  for (auto& bp : bodies) {
    BodyState& b = *bp;
    Rigidbody& r = *b.body;
    if (r.isKinematic_) {
      SyncKinematic(b, dt);
    } else if (b.rb->isActive()) {
      // Drag: v *= 1 / (1 + drag * dt).
      if (r.drag_ > 0.0f)
        b.rb->setLinearVelocity(b.rb->getLinearVelocity() * (1.0f / (1.0f + r.drag_ * dt)));
      if (r.angularDrag_ > 0.0f) {
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() *
                                 (1.0f / (1.0f + r.angularDrag_ * dt)));
      }
    }
    b.preLinear = ToGlm(b.rb->getLinearVelocity());
    b.preAngular = ToGlm(b.rb->getAngularVelocity());
    b.preCom = ToGlm(b.rb->getWorldTransform().getOrigin());
  }

  SimulateWheels(dt);
  world.stepSimulation(dt, 0, dt);

  for (auto& bp : bodies) {
    BodyState& b = *bp;
    const float maxW = b.body->maxAngularVelocity_;
    const btVector3 w = b.rb->getAngularVelocity();
    if (!b.body->isKinematic_ && w.length2() > maxW * maxW)
      b.rb->setAngularVelocity(w * (maxW / w.length()));
    WriteBackBody(b);
  }
  // Triggers riding on bodies follow their transforms, so queries until the next step see them
  // where the bodies now are.
  for (auto& bp : bodies) {
    for (ColliderState* s : bp->followers) SyncStandalone(*s, false);
  }
  ++steps;

  const size_t found = CollectContacts(collected);
  ReportContacts(collected, found);
}

// ---- contacts -----------------------------------------------------------------------------

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider))
    return static_cast<const ColliderState*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == static_cast<int>(ObjectRole::Body)) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    if (b->solids.empty())
      return nullptr;
    if (b->compound && childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
      return b->solids[childIndex]->collider;
    return b->solids[0]->collider;
  }
  return nullptr;
}

Rigidbody* PhysicsWorld::Impl::BodyOf(const btCollisionObject* o) const {
  if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
    auto* s = static_cast<const ColliderState*>(o->getUserPointer());
    return s->body ? s->body->body : nullptr;
  }
  if (o->getUserIndex() == static_cast<int>(ObjectRole::Body))
    return static_cast<const BodyState*>(o->getUserPointer())->body;
  return nullptr;
}

namespace {

glm::vec3 PreStepVelocityAt(const Collider& c, const glm::vec3& point) {
  const ColliderState* s = ColliderState::Of(c);
  if (s == nullptr || s->body == nullptr)
    return glm::vec3(0.0f);
  const BodyState& b = *s->body;
  return b.preLinear + glm::cross(b.preAngular, point - b.preCom);
}

// Whether anything on the objects that hear of a collider's contacts could answer them: any
// component other than the physics components themselves. Cached per object by its component
// count, which changes whenever components come or go.
bool ObjectListens(const GameObject& go, size_t& seenCount, bool& listens) {
  const auto& comps = go.components();
  if (comps.size() != seenCount) {
    seenCount = comps.size();
    listens = false;
    for (const auto& c : comps) {
      if (dynamic_cast<const Collider*>(c.get()) == nullptr &&
          dynamic_cast<const Rigidbody*>(c.get()) == nullptr) {
        listens = true;
        break;
      }
    }
  }
  return listens;
}

bool HasListeners(const Collider& c) {
  ColliderState* s = ColliderState::Of(c);
  if (s == nullptr)
    return true;
  if (ObjectListens(c.gameObject(), s->listenerCount, s->listens))
    return true;
  if (s->body != nullptr && &s->body->body->gameObject() != &c.gameObject())
    return ObjectListens(s->body->body->gameObject(), s->bodyListenerCount, s->bodyListens);
  return false;
}

bool IsDynamic(const Collider& c) {
  const ColliderState* s = ColliderState::Of(c);
  return s && s->body && !s->body->body->isKinematic();
}

bool IsMoving(const Collider& c) {
  const ColliderState* s = ColliderState::Of(c);
  return s && (s->body != nullptr || c.shapeKind() == ShapeKind::Character);
}

}  // namespace

size_t PhysicsWorld::Impl::CollectContacts(std::vector<PairContact>& out) {
  // Slots of `out` are reused from step to step so their point lists keep their memory; only
  // the first `used` are this step's.
  size_t used = 0;
  collectIndex.Clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0)
      continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // The points of one manifold nearly always name the same two colliders: decide once.
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    size_t lastSlot = SIZE_MAX;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kContactOffset)
        continue;
      Collider* c0 = ColliderOf(o0, p.m_index0);
      Collider* c1 = ColliderOf(o1, p.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1)
        continue;
      size_t slot;
      if (c0 == last0 && c1 == last1) {
        slot = lastSlot;
      } else {
        last0 = c0;
        last1 = c1;
        lastSlot = slot = SIZE_MAX;
        if (c0->IsDestroyed() || c1->IsDestroyed())
          continue;
        Collider* a = c0;
        Collider* b = c1;
        if (IdLess(b->id(), a->id()))
          std::swap(a, b);
        const PairKey key{a->id(), b->id()};
        if (const size_t found = collectIndex.Find(key); found != detail::PairTable::kNone) {
          slot = found;
        } else {
          // A pair nobody hears of is decided again if another manifold names it, which is
          // cheaper than remembering it.
          const bool trigger = a->isTrigger() || b->isTrigger();
          const ColliderState* sa = ColliderState::Of(*a);
          const ColliderState* sb = ColliderState::Of(*b);
          const bool stale = !sa || !sb || sa->builtTrigger != a->isTrigger() ||
                             sb->builtTrigger != b->isTrigger();
          const bool reported =
              !stale && (HasListeners(*a) || HasListeners(*b)) &&
              detail::LayersCollide(a->gameObject().layer(), b->gameObject().layer()) &&
              (trigger ? (IsMoving(*a) || IsMoving(*b)) : (IsDynamic(*a) || IsDynamic(*b)));
          if (reported) {
            slot = used++;
            if (slot == out.size())
              out.emplace_back();
            PairContact& pc = out[slot];
            pc.key = key;
            pc.a = a;
            pc.b = b;
            pc.rawA = a;
            pc.rawB = b;
            pc.trigger = trigger;
            pc.points.clear();
            pc.impulse = glm::vec3(0.0f);
            pc.relativeVelocity = glm::vec3(0.0f);
            collectIndex.Set(key, slot);
          }
        }
        lastSlot = slot;
      }
      if (slot == SIZE_MAX)
        continue;
      PairContact& pc = out[slot];
      glm::vec3 normal = ToGlm(p.m_normalWorldOnB);  // from 1 towards 0
      glm::vec3 impulse = normal * p.getAppliedImpulse();
      if (c0 != pc.rawA) {
        normal = -normal;
        impulse = -impulse;
      }
      const glm::vec3 point =
          0.5f * (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB()));
      if (pc.points.empty()) {
        pc.relativeVelocity =
            PreStepVelocityAt(*pc.rawB, point) - PreStepVelocityAt(*pc.rawA, point);
      }
      pc.points.push_back(ContactPoint{point, normal, p.getDistance(), pc.rawA, pc.rawB});
      pc.impulse += impulse;
    }
  }
  return used;
}

namespace {

enum class Report { Enter, Stay, Exit };

// Every component of the objects that hear about a collider's contacts: its own object and,
// when the collider sits on a child, the body's object.
void Listeners(Collider& self, std::vector<Handle<Component>>& out) {
  out.clear();
  auto add = [&](GameObject& go) {
    for (const auto& c : go.components()) {
      if (!c->IsDestroyed())
        out.emplace_back(c.get());
    }
  };
  add(self.gameObject());
  if (Rigidbody* rb = self.attachedRigidbody()) {
    if (&rb->gameObject() != &self.gameObject())
      add(rb->gameObject());
  }
}

void Deliver(Report kind, const PairContact& pc, bool sideA, detail::DeliveryScratch& scratch) {
  // A side destroyed by an earlier callback hears nothing more; the other side still hears of
  // it (its memory lives to the end of the frame).
  Collider* self = sideA ? pc.a.Get() : pc.b.Get();
  Collider* other = sideA ? pc.rawB : pc.rawA;
  if (self == nullptr || other == nullptr)
    return;
  // The physics components themselves answer no contacts: a side with nothing else hears
  // nothing (a static collider touched by many bodies, most often).
  if (!HasListeners(*self))
    return;
  std::vector<Handle<Component>>& listeners = scratch.listeners;
  Listeners(*self, listeners);
  if (pc.trigger) {
    for (const auto& h : listeners) {
      Component* c = h.Get();
      if (c == nullptr || !c->gameObject().activeInHierarchy())
        continue;
      switch (kind) {
        case Report::Enter:
          c->OnTriggerEnter(*other);
          break;
        case Report::Stay:
          c->OnTriggerStay(*other);
          break;
        case Report::Exit:
          c->OnTriggerExit(*other);
          break;
      }
    }
    return;
  }
  Collision& col = scratch.collision;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
  col.transform = &col.gameObject->transform();
  col.thisCollider = self;
  col.contacts.clear();
  for (const ContactPoint& p : pc.points) {
    col.contacts.push_back(
        ContactPoint{p.point, sideA ? p.normal : -p.normal, p.separation, self, other});
  }
  col.relativeVelocity = sideA ? pc.relativeVelocity : -pc.relativeVelocity;
  col.impulse = sideA ? pc.impulse : -pc.impulse;
  for (const auto& h : listeners) {
    Component* c = h.Get();
    if (c == nullptr || !c->gameObject().activeInHierarchy())
      continue;
    switch (kind) {
      case Report::Enter:
        c->OnCollisionEnter(col);
        break;
      case Report::Stay:
        c->OnCollisionStay(col);
        break;
      case Report::Exit:
        c->OnCollisionExit(col);
        break;
    }
  }
}

}  // namespace

void PhysicsWorld::Impl::ReportContacts(std::vector<PairContact>& current, size_t count) {
  // `current[0, count)` and `collectIndex` are this step's contacts. Reports are read from
  // buffers that callbacks cannot reach: a callback that disables a collider edits `pairs`.
  std::vector<detail::ContactEvent>& events = reportEvents;
  events.clear();
  size_t ended = 0;
  // Contacts that ended. A collider that left the simulation (or changed between trigger and
  // solid) has had its pairs forgotten already, so it gets no exit.
  for (const PairContact& old : pairs) {
    const size_t found = collectIndex.Find(old.key);
    if (found != detail::PairTable::kNone && current[found].trigger == old.trigger)
      continue;
    Collider* a = old.a.Get();
    Collider* b = old.b.Get();
    if (!a || !b || !ColliderState::Of(*a) || !ColliderState::Of(*b))
      continue;
    if (ended == endedPairs.size())
      endedPairs.emplace_back();
    PairContact& e = endedPairs[ended];
    e = old;  // `pairs` keep no points
    e.rawA = a;
    e.rawB = b;
    events.push_back({static_cast<int>(Report::Exit), true, ended++});
  }
  for (size_t i = 0; i < count; ++i) {
    const PairContact& now = current[i];
    const size_t found = pairIndex.Find(now.key);
    const bool held = found != detail::PairTable::kNone && pairs[found].trigger == now.trigger;
    events.push_back({static_cast<int>(held ? Report::Stay : Report::Enter), false, i});
  }
  // What the next step compares with: everything but the points.
  pairs.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const PairContact& now = current[i];
    PairContact& kept = pairs[i];
    kept.key = now.key;
    kept.a = now.a;
    kept.b = now.b;
    kept.rawA = now.rawA;
    kept.rawB = now.rawB;
    kept.trigger = now.trigger;
    kept.points.clear();
    kept.impulse = now.impulse;
    kept.relativeVelocity = now.relativeVelocity;
  }
  pairIndex.Swap(collectIndex);

  // Callbacks run last: whatever they change is picked up by the next step.
  for (const detail::ContactEvent& e : events) {
    const PairContact& pc = e.ended ? endedPairs[e.index] : current[e.index];
    const auto kind = static_cast<Report>(e.kind);
    Deliver(kind, pc, true, deliveryScratch);
    Deliver(kind, pc, false, deliveryScratch);
  }
}

}  // namespace kestrel::platform
