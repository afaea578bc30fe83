/*
 * Stores a body's settings in fields and, while a BodyState exists for it, passes changes on to
 * the Bullet rigid body in that state. Pose and velocity are read from Bullet when there is a
 * state, otherwise from the transform and the held fields. Forces, torques and sleep requests need
 * a dynamic body with a state and do nothing without one. Bullet's body origin is the centre of
 * mass, not the object's position, so placing a body shifts the pose by state_->com.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::BodyState;
using detail::ToBt;
using detail::ToGlm;

namespace {
// A non-null result tells the setters both that a world exists and that state_ may be
// dereferenced.
PhysicsWorld::Impl* ImplOf(const Rigidbody& rb) {
  return BodyState::Of(rb) ? detail::FindImpl() : nullptr;
}

// Force and acceleration modes act over one fixed step; impulses act at once.
bool IsContinuous(ForceMode mode) {
  return mode == ForceMode::Force || mode == ForceMode::Acceleration;
}
bool IgnoresMass(ForceMode mode) {
  return mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
}
}  // namespace

Rigidbody::~Rigidbody() {
  detail::ForgetFreed(*this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Get().impl().AddBody(*this);
}

void Rigidbody::OnDisable() {
  detail::LeaveWorld(*this);
}

void Rigidbody::OnDestroy() {
  // Disabling comes first because it can leave a parked state behind, which the check below then
  // drops.
  OnDisable();
  if (parked_ != nullptr)
    detail::DropParkedState(*this);
}

void Rigidbody::SetMass(float mass) {
  // NaN would pass through clamp unchanged, so a non-finite mass becomes 1 first; a mass of 0
  // becomes 1e-7.
  mass_ = std::clamp(std::isfinite(mass) ? mass : 1.0f, 1e-7f, 1e9f);
  if (PhysicsWorld::Impl* impl = ImplOf(*this))
    impl->UpdateMassProperties(*state_);
}

void Rigidbody::SetDrag(float drag) {
  // The argument order matters: with 0 first, max returns 0 for NaN as well as for negative drag.
  drag_ = std::max(0.0f, drag);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(0.0f, drag);
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (PhysicsWorld::Impl* impl = ImplOf(*this)) {
    impl->ApplyBodySettings(*state_);
    // Bullet does not apply gravity to a sleeping body, so without waking it a resting body would
    // ignore the change.
    state_->rb->activate(true);
  }
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_)
    return;
  isKinematic_ = kinematic;
  if (PhysicsWorld::Impl* impl = ImplOf(*this)) {
    // Concave meshes ride along only on kinematic bodies, so the colliders are sorted again.
    impl->MarkSubtreeDirty(gameObject());
    // Both marks must be set before ApplyPendingChanges, so that the switch takes effect within
    // this call.
    state_->needsRebuild = true;
    impl->structureDirty = true;
    impl->ApplyPendingChanges();
  }
}

void Rigidbody::SetDetectCollisions(bool detect) {
  detectCollisions_ = detect;
  if (PhysicsWorld::Impl* impl = ImplOf(*this)) {
    // Bullet caches overlapping pairs; recreating the proxy discards them, so pairs form again
    // after the flag has changed. Followers are separate collision objects with proxies of their
    // own.
    if (state_->inWorld)
      impl->world.refreshBroadphaseProxy(state_->rb.get());
    for (auto* s : state_->followers) {
      if (s->object)
        impl->world.refreshBroadphaseProxy(s->object.get());
    }
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  constraints_ = constraints;
  if (PhysicsWorld::Impl* impl = ImplOf(*this))
    impl->ApplyBodySettings(*state_);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  collisionMode_ = mode;
  if (PhysicsWorld::Impl* impl = ImplOf(*this))
    impl->ApplyBodySettings(*state_);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  // Stores the limit without slowing a body that already spins faster; SetAngularVelocity reads it
  // on its next call.
  maxAngularVelocity_ = std::max(0.0f, radiansPerSecond);
}

void Rigidbody::SetSleepThreshold(float threshold) {
  sleepThreshold_ = std::max(0.0f, threshold);
  if (PhysicsWorld::Impl* impl = ImplOf(*this))
    impl->ApplyBodySettings(*state_);
}

glm::vec3 Rigidbody::centerOfMass() const {
  if (state_ != nullptr) {
    // Waiting collider changes can move the centre, so they are applied before com is read, and
    // state_ is tested again afterwards.
    if (PhysicsWorld::Impl* impl = detail::FindImpl())
      impl->ApplyPendingChanges();
    if (state_ != nullptr)
      return state_->com;
  }
  return centerOfMassSet_ ? centerOfMass_ : glm::vec3(0.0f);
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
  centerOfMass_ = local;
  centerOfMassSet_ = true;
  // Moving the centre of mass moves the origin of Bullet's body frame, so a rebuild is needed
  // rather than a change of one value.
  if (PhysicsWorld::Impl* impl = ImplOf(*this))
    impl->RebuildBody(*state_);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (PhysicsWorld::Impl* impl = ImplOf(*this))
    impl->RebuildBody(*state_);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  if (state_ != nullptr)
    return ToGlm(state_->rb->getWorldTransform().getOrigin());
  return transform().position() + transform().rotation() * centerOfMass();
}

glm::vec3 Rigidbody::inertiaTensor() const {
  if (state_ == nullptr || isKinematic_)
    return glm::vec3(0.0f);
  const btVector3 inv = state_->rb->getInvInertiaDiagLocal();
  // Bullet stores inverses, where 0 stands for an axis that cannot be turned; that axis is
  // reported as 0 instead of dividing by zero. An inverse of 0.5 gives 2.
  auto invert = [](float v) { return v > 0.0f ? 1.0f / v : 0.0f; };
  return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

glm::vec3 Rigidbody::velocity() const {
  return state_ ? ToGlm(state_->rb->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  velocity_ = v;
  if (state_ != nullptr && !isKinematic_) {
    // The linear factor cancels motion along locked axes. A zero velocity does not wake a sleeping
    // body.
    state_->rb->setLinearVelocity(ToBt(v) * state_->rb->getLinearFactor());
    if (glm::dot(v, v) > 0.0f)
      state_->rb->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  return state_ ? ToGlm(state_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  glm::vec3 clamped = w;
  const float len = glm::length(w);
  // Scaling the whole vector keeps the spin axis: with a limit of 7, (0, 14, 0) becomes (0, 7, 0).
  if (len > maxAngularVelocity_ && len > 0.0f)
    clamped = w * (maxAngularVelocity_ / len);
  angularVelocity_ = clamped;
  if (state_ != nullptr && !isKinematic_) {
    state_->rb->setAngularVelocity(ToBt(clamped) * state_->rb->getAngularFactor());
    if (len > 0.0f)
      state_->rb->activate(true);
  }
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  if (state_ == nullptr)
    return velocity_;
  // Despite its name, the Bullet call takes an offset from the centre of mass in world axes and
  // adds spin cross offset. A spin of (0, 2, 0) at offset (3, 0, 0) adds (0, 0, -6).
  return ToGlm(state_->rb->getVelocityInLocalPoint(ToBt(worldPoint) -
                                                   state_->rb->getWorldTransform().getOrigin()));
}

glm::vec3 Rigidbody::GetRelativePointVelocity(const glm::vec3& localPoint) const {
  return GetPointVelocity(transform().TransformPoint(localPoint));
}

glm::vec3 Rigidbody::position() const {
  return state_ ? PhysicsWorld::Impl::BodyPosition(*state_) : transform().position();
}

glm::quat Rigidbody::rotation() const {
  return state_ ? PhysicsWorld::Impl::BodyRotation(*state_) : transform().rotation();
}

void Rigidbody::SetPosition(const glm::vec3& p) {
  // The transform must move before PlaceBody, which records the transform's local pose as the one
  // belonging to this placement.
  transform().SetPosition(p);
  if (state_ != nullptr)
    PlaceBody(p, rotation());
}

void Rigidbody::SetRotation(const glm::quat& r) {
  transform().SetRotation(r);
  if (state_ != nullptr)
    PlaceBody(position(), r);
}

// Puts the body at a pose set from outside the simulation, at once and without a sweep.
void Rigidbody::PlaceBody(const glm::vec3& pos, const glm::quat& rot) {
  const btTransform pose = ToBt(pos + rot * state_->com, rot);
  state_->rb->setWorldTransform(pose);
  // If the interpolation pose stayed behind, Bullet could take the jump for movement and derive a
  // velocity from it.
  state_->rb->setInterpolationWorldTransform(pose);
  state_->rb->activate(true);
  // A teleport cancels a MovePosition or MoveRotation still waiting for the step.
  state_->hasPendingMove = false;
  state_->writtenLocalPos = transform().localPosition();
  state_->writtenLocalRot = transform().localRotation();
  // Refreshes the bounds now so that queries made before the next step find the body in its new
  // place.
  if (PhysicsWorld::Impl* impl = detail::FindImpl(); impl && state_->inWorld)
    impl->world.updateSingleAabb(state_->rb.get());
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (state_ == nullptr || !isKinematic_) {
    SetPosition(p);
    return;
  }
  // A pending move carries a full pose, so the first call fills the other half from the transform.
  // A later MoveRotation keeps the position set here, and the two calls combine in either order.
  if (!state_->hasPendingMove)
    state_->pendingRot = transform().rotation();
  state_->pendingPos = p;
  state_->hasPendingMove = true;
}

void Rigidbody::MoveRotation(const glm::quat& r) {
  if (state_ == nullptr || !isKinematic_) {
    SetRotation(r);
    return;
  }
  if (!state_->hasPendingMove)
    state_->pendingPos = transform().position();
  state_->pendingRot = r;
  state_->hasPendingMove = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  // One NaN or infinite component makes the dot product non-finite, and so does a length whose
  // square overflows a float, such as 1e20; such forces are dropped.
  if (state_ == nullptr || isKinematic_ || !std::isfinite(glm::dot(force, force)))
    return;
  btRigidBody& rb = *state_->rb;
  // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on mass 2
  // becomes a force of 6.
  const glm::vec3 f = IgnoresMass(mode) ? force * mass_ : force;
  if (IsContinuous(mode))
    rb.applyCentralForce(ToBt(f));
  else
    rb.applyCentralImpulse(ToBt(f));
  rb.activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (state_ == nullptr || isKinematic_ || !std::isfinite(glm::dot(torque, torque)))
    return;
  btRigidBody& rb = *state_->rb;
  btVector3 t = ToBt(torque);
  if (IgnoresMass(mode)) {
    // An angular acceleration: scale by the inertia about the world axes.
    const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
    const btMatrix3x3 inertia = invI.determinant() != 0.0f ? invI.inverse() : btMatrix3x3();
    // Cancels the inverse inertia Bullet applies later: 2 rad/s² about an axis with inertia 4
    // needs a torque of 8.
    t = inertia * t;
  }
  if (IsContinuous(mode))
    rb.applyTorque(t);
  else
    rb.applyTorqueImpulse(t);
  rb.activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                                   ForceMode mode) {
  if (state_ == nullptr || isKinematic_ || !std::isfinite(glm::dot(force, force)))
    return;
  btRigidBody& rb = *state_->rb;
  // Only the mass is cancelled here; the spin caused by the offset still depends on the body's
  // inertia.
  const glm::vec3 f = IgnoresMass(mode) ? force * mass_ : force;
  const btVector3 rel = ToBt(worldPoint) - rb.getWorldTransform().getOrigin();
  if (IsContinuous(mode))
    rb.applyForce(ToBt(f), rel);
  else
    rb.applyImpulse(ToBt(f), rel);
  rb.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
  if (state_ == nullptr || isKinematic_)
    return;
  const glm::vec3 com = worldCenterOfMass();
  // The body's point nearest the blast: the closest point over its colliders.
  glm::vec3 nearest = com;
  float best = std::numeric_limits<float>::max();
  for (auto* s : state_->solids) {
    const glm::vec3 p = s->collider->ClosestPoint(position);
    const float d = glm::distance(p, position);
    if (d < best) {
      best = d;
      nearest = p;
    }
  }
  // Without solid colliders the distance is measured to the centre of mass, which nearest already
  // holds.
  if (state_->solids.empty())
    best = glm::distance(com, position);
  float scale = 1.0f;
  if (radius > 0.0f) {
    if (best > radius)
      return;
    // With force 100, radius 5 and a closest point 2 away, the scale is 0.6 and the push 60.
    scale = 1.0f - best / radius;
  }
  // The lowered source changes the direction only; the falloff above used the real position.
  const glm::vec3 source = position - glm::vec3(0.0f, upwardsModifier, 0.0f);
  glm::vec3 dir = nearest - source;
  // A blast inside a collider can coincide with the nearest point. The direction then falls back
  // to the centre of mass, and finally to straight up, because normalizing a zero vector gives
  // NaN.
  if (glm::dot(dir, dir) < 1e-12f)
    dir = com - source;
  if (glm::dot(dir, dir) < 1e-12f)
    dir = glm::vec3(0.0f, 1.0f, 0.0f);
  AddForceAtPosition(glm::normalize(dir) * (force * scale), nearest, mode);
}

void Rigidbody::Sleep() {
  if (state_ == nullptr || isKinematic_)
    return;
  btRigidBody& rb = *state_->rb;
  rb.setLinearVelocity(btVector3(0, 0, 0));
  rb.setAngularVelocity(btVector3(0, 0, 0));
  // The forced variant sets the state even where setActivationState would refuse, as on a body
  // with deactivation disabled.
  rb.forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (state_ != nullptr && !isKinematic_)
    state_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  if (state_ == nullptr || isKinematic_)
    return false;
  // A body that Bullet has merely marked as wanting deactivation still counts as awake.
  return !state_->rb->isActive();
}

}  // namespace kestrel::platform
