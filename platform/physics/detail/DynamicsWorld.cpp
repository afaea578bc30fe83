#include "platform/physics/detail/DynamicsWorld.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#if BT_BULLET_VERSION != 324
#error "DynamicsWorld reproduces the step of Bullet 3.24 and was proven on no other release"
#endif

namespace kestrel::platform::detail {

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

void DynamicsWorld::NoteKinematicVelocity(btRigidBody& body, const btTransform& /*previous*/,
                                          btScalar timeStep) {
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

}  // namespace kestrel::platform::detail
