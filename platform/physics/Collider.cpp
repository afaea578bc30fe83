/*
 * Ties a collider component to its record in the physics world. Enabling adds the record and
 * disabling takes it out; in between, setters either write into the Bullet object or mark the
 * record dirty for a later ApplyPendingChanges. Queries run those pending changes first, and since
 * that call can change state_, they test the pointer again afterwards. Without a record, setters
 * only store their value.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::ColliderState;
using detail::ToBt;
using detail::ToGlm;

Collider::~Collider() {
  detail::ForgetFreed(*this);
}

void Collider::OnEnable() {
  PhysicsWorld::Get().impl().AddCollider(*this);
}

void Collider::OnDisable() {
  detail::LeaveWorld(*this);
}

// Leaving the world comes first and parked_ is read after it, so a state parked for a next enable
// is dropped too.
void Collider::OnDestroy() {
  OnDisable();
  if (parked_ != nullptr)
    detail::DropParkedState(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again must not reach the code below, which would end contacts that
  // still hold.
  if (trigger == isTrigger_)
    return;
  isTrigger_ = trigger;
  if (state_ == nullptr)
    return;
  if (PhysicsWorld::Impl* impl = detail::FindImpl()) {
    // A switch between trigger and solid ends the collider's contacts without an exit.
    impl->ForgetPairsOf(state_->id);
    impl->MarkColliderDirty(*state_);
  }
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  material_ = material;
  // A collider with its own Bullet object takes the values in place, without a rebuild. One merged
  // into a compound has no such object, so its body is rebuilt instead.
  if (state_ != nullptr && state_->object) {
    state_->object->setFriction(material.dynamicFriction);
    state_->object->setRestitution(material.bounciness);
  } else if (state_ != nullptr && state_->inCompound && state_->body != nullptr) {
    state_->body->needsRebuild = true;
    ShapeChanged();
  }
}

void Collider::ShapeChanged() {
  if (state_ == nullptr)
    return;
  if (PhysicsWorld::Impl* impl = detail::FindImpl()) {
    // Read before marking dirty. After two size changes in a row the first leaves shapeOnly true,
    // so wasDirty is false for the second and shapeOnly stays true.
    const bool wasDirty = state_->needsRebuild && !state_->shapeOnly;
    impl->MarkColliderDirty(*state_);
    // A rebuild for another reason since the last step forgets the pairs, as that reason asks.
    state_->shapeOnly = !wasDirty;
  }
}

Rigidbody* Collider::attachedRigidbody() const {
  if (state_ != nullptr) {
    if (kind_ == detail::ShapeKind::Character)
      return nullptr;
    // A pending rebuild may change which body owns the collider, so it is applied before the
    // answer is read.
    if (state_->needsRebuild) {
      if (PhysicsWorld::Impl* impl = detail::FindImpl())
        impl->ApplyPendingChanges();
    }
    if (state_ != nullptr)
      return state_->body ? state_->body->body : nullptr;
  }
  return kind_ == detail::ShapeKind::Character ? nullptr : GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
  return BoundsImpl();
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& position) const {
  return ClosestPointImpl(position);
}

glm::vec3 Collider::ClosestPointImpl(const glm::vec3& position) const {
  return bounds().ClosestPoint(position);
}

Bounds Collider::BoundsImpl() const {
  return Bounds(transform().position(), glm::vec3(0.0f));
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  PhysicsWorld::Impl* impl = detail::FindImpl();
  if (state_ == nullptr || impl == nullptr || !state_->valid || !state_->shape)
    return false;
  impl->ApplyPendingChanges();
  if (state_ == nullptr || !state_->shape)
    return false;
  const float len2 = glm::dot(ray.direction, ray.direction);
  if (!(len2 > 0.0f) || !(maxDistance > 0.0f))
    return false;
  const glm::vec3 dir = ray.direction / std::sqrt(len2);
  // Caps an infinite maxDistance, which would otherwise give an unusable end point.
  const float length = std::min(maxDistance, 1.0e5f);

  // The shape's world pose: its own object, or its place in the body.
  btTransform pose;
  if (state_->object) {
    pose = state_->object->getWorldTransform();
  } else if (state_->inCompound && state_->body != nullptr) {
    const detail::BodyState& b = *state_->body;
    pose = b.rb->getWorldTransform();
    if (b.usesCompound() && state_->childIndex >= 0)
      pose = pose * b.compound->getChildTransform(state_->childIndex);
  } else {
    return false;
  }
  btCollisionObject probe;
  probe.setCollisionShape(state_->shape.get());
  probe.setWorldTransform(pose);
  const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + dir * length);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
               btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), &probe,
                                  state_->shape.get(), pose, cb);
  // A fraction of 0 means the ray starts at or in the shape, which counts as a miss.
  if (!cb.hasHit() || cb.m_closestHitFraction <= 0.0f)
    return false;
  hit = RaycastHit{};
  // The fraction is relative to the capped length: 0.25 of a 40 unit ray is a distance of 10.
  hit.distance = cb.m_closestHitFraction * length;
  hit.point = ray.origin + dir * hit.distance;
  hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
  hit.collider = const_cast<Collider*>(this);
  hit.rigidbody = attachedRigidbody();
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &transform();
  return true;
}

}  // namespace kestrel::platform
