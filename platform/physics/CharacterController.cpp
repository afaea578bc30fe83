/*
 * Moves an upright capsule by sweeping it through the physics world and sliding it along what it
 * meets. Move makes an attempt in three legs: up by the step height, across, and back down
 * together with any fall. If that ends higher on ground too steep to stand on, a second attempt
 * starts over without the step. SimpleMove turns a speed and gravity into a motion for Move.
 */
#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::ColliderState;
using detail::ObjectRole;
using detail::ToBt;
using detail::ToGlm;

namespace {

constexpr int kSlideIterations = 4;

struct SweepHit {
  bool hit = false;
  float distance = 0.0f;
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

// The nearest solid thing the capsule meets along a path, ignoring itself, triggers, layers it
// does not collide with and surfaces it is moving away from.
struct CapsuleSweep : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  int layer;
  btVector3 direction;

  CapsuleSweep(const btVector3& from, const btVector3& to, const btCollisionObject* me, int l)
      : ClosestConvexResultCallback(from, to), self(me), layer(l), direction((to - from)) {
    if (direction.length2() > 0.0f)
      direction.normalize();
  }

  // A body counts unless it is shapeless, a standalone collider goes by its own layer, and an
  // object with any other role is passed through.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || !o->hasContactResponse())
      return false;
    if (o->getUserIndex() == static_cast<int>(ObjectRole::Body)) {
      auto* b = static_cast<const detail::BodyState*>(o->getUserPointer());
      return !b->shapeless && detail::LayersCollide(layer, b->layer);
    }
    if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
      auto* s = static_cast<const ColliderState*>(o->getUserPointer());
      return detail::LayersCollide(layer, s->layer);
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Returning the present fraction leaves the closest hit as it was. A normal at right angles to
    // the path gives 0 and is skipped too, so a touching wall does not stop movement along it.
    if (n.dot(direction) >= 0.0f)
      return m_closestHitFraction;  // leaving the surface
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
};

}  // namespace

void CharacterController::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void CharacterController::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

void CharacterController::SetHeight(float h) {
  height_ = std::fabs(h);
  ShapeChanged();
}

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
  Transform& t = transform();
  const glm::vec3 start = t.position();
  const float dt = Time::deltaTime();
  PhysicsWorld::Impl* impl = detail::FindImpl();
  if (impl != nullptr)
    impl->ApplyPendingChanges();
  ColliderState* state = ColliderState::Of(*this);
  // A motion this short moves nothing: the velocity drops to zero, but the flags of the last move
  // stand.
  if (glm::length(motion) < minMoveDistance) {
    velocity_ = glm::vec3(0.0f);
    return flags_;
  }
  if (impl == nullptr || state == nullptr || !state->object) {
    t.SetPosition(start + motion);
    velocity_ = dt > 0.0f ? motion / dt : glm::vec3(0.0f);
    flags_ = CollisionFlags::None;
    return flags_;
  }

  btCollisionWorld& world = impl->world;
  const auto* shape = static_cast<const btConvexShape*>(state->shape.get());
  const btCollisionObject* self = state->object.get();
  const int layer = gameObject().layer();
  const float skin = std::max(1e-4f, skinWidth);
  // The smallest normal.y that counts as standable: a limit of 60 degrees gives 0.5.
  const float cosLimit = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  // The sweeps follow the shape's centre, so this is added at the start and taken off before the
  // transform is set.
  const glm::vec3 offset = t.rotation() * state->shapeOffset;
  const glm::vec3 up(0.0f, 1.0f, 0.0f);

  auto sweep = [&](const glm::vec3& from, const glm::vec3& dir, float length) {
    SweepHit out;
    // Looks one skin further than asked to keep a gap: for length 0.1 and skin 0.08 the cast
    // covers 0.18, and a hit at 0.12 lets the capsule move 0.04.
    const float reach = length + skin;
    const btVector3 a = ToBt(from), b = ToBt(from + dir * reach);
    CapsuleSweep cb(a, b, self, layer);
    world.convexSweepTest(shape, btTransform(btQuaternion::getIdentity(), a),
                          btTransform(btQuaternion::getIdentity(), b), cb, 0.0f);
    if (cb.hasHit()) {
      out.hit = true;
      out.distance = cb.m_closestHitFraction * reach;
      out.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    }
    return out;
  };

  CollisionFlags flags = CollisionFlags::None;
  auto classify = [&](const glm::vec3& n) {
    // The second test keeps fairly flat ground as Below under a strict limit: at 30 degrees
    // cosLimit is about 0.866, yet a normal.y of 0.75 still counts.
    if (n.y >= cosLimit - 1e-4f || n.y > 0.7f)
      flags = flags | CollisionFlags::Below;
    else if (n.y < -0.7f)
      flags = flags | CollisionFlags::Above;
    else
      flags = flags | CollisionFlags::Sides;
  };

  // Moves along `delta`, sliding along what is hit. Steep surfaces are walls: sliding along
  // them never lifts the capsule.
  auto slide = [&](glm::vec3 p, glm::vec3 delta, bool horizontal, glm::vec3& steepNormal) {
    for (int i = 0; i < kSlideIterations; ++i) {
      const float len = glm::length(delta);
      if (len < 1e-6f)
        break;
      const glm::vec3 dir = delta / len;
      const SweepHit h = sweep(p, dir, len);
      if (!h.hit || h.distance - skin >= len) {
        p += delta;
        break;
      }
      // A hit closer than the skin would give a negative distance; the clamp makes it no movement
      // rather than a step back.
      const float moved = std::clamp(h.distance - skin, 0.0f, len);
      p += dir * moved;
      classify(h.normal);
      glm::vec3 n = h.normal;
      if (horizontal && n.y < cosLimit) {
        steepNormal = n;
        // With a limit of 45 degrees, the normal (0.8, 0.6, 0) becomes (1, 0, 0). If nothing
        // horizontal is left, -dir takes its place and cancels the rest of the move.
        n.y = 0.0f;
        n = glm::length(n) > 1e-6f ? glm::normalize(n) : -dir;
      }
      glm::vec3 rest = dir * (len - moved);
      // Takes out the part that runs into the surface: (1, 0, 0) against the normal (-0.6, 0, 0.8)
      // becomes (0.64, 0, 0.48).
      rest -= n * glm::dot(rest, n);
      if (horizontal && h.normal.y < cosLimit)
        rest.y = std::min(rest.y, 0.0f);
      delta = rest;
    }
    return p;
  };

  const glm::vec3 horizontalMove(motion.x, 0.0f, motion.z);
  const float vertical = motion.y;

  auto attempt = [&](float stepUp, glm::vec3& landingNormal, bool& landed) {
    // Cleared here so that a second attempt keeps no flags from the first.
    flags = CollisionFlags::None;
    glm::vec3 p = start + offset;
    float raised = 0.0f;
    if (stepUp > 0.0f) {
      const SweepHit h = sweep(p, up, stepUp);
      raised = h.hit ? std::clamp(h.distance - skin, 0.0f, stepUp) : stepUp;
      p += up * raised;
    }
    glm::vec3 steep(0.0f);
    p = slide(p, horizontalMove, true, steep);
    if (vertical > 0.0f) {
      glm::vec3 unused(0.0f);
      p = slide(p, up * vertical, false, unused);
    }
    // The height gained by the step is given back along with the fall: raised 0.3 and vertical
    // -0.1 give 0.4.
    const float down = raised + std::max(0.0f, -vertical);
    landed = false;
    if (down > 0.0f) {
      const SweepHit h = sweep(p, -up, down);
      if (h.hit && h.distance - skin < down) {
        p -= up * std::clamp(h.distance - skin, 0.0f, down);
        classify(h.normal);
        landingNormal = h.normal;
        landed = true;
      } else {
        p -= up * down;
      }
    }
    return p;
  };

  const float stepUp = glm::length(horizontalMove) > 1e-6f ? std::max(0.0f, stepOffset) : 0.0f;
  glm::vec3 landing(0.0f, 1.0f, 0.0f);
  bool landed = false;
  glm::vec3 end = attempt(stepUp, landing, landed);
  // A step that lands on ground too steep to stand on was not a step: move without it.
  if (stepUp > 0.0f && landed && landing.y < cosLimit && end.y > start.y + offset.y + 1e-4f) {
    end = attempt(0.0f, landing, landed);
  }

  t.SetPosition(end - offset);
  impl->SyncStandalone(*state, false);
  flags_ = flags;
  // Measured from where the object ended up, so a blocked move reports less than was asked for.
  velocity_ = dt > 0.0f ? (t.position() - start) / dt : glm::vec3(0.0f);
  return flags_;
}

bool CharacterController::SimpleMove(const glm::vec3& speed) {
  const float dt = Time::deltaTime();
  const glm::vec3 g = Physics::gravity();
  // On the ground the fall restarts with one frame of gravity: g.y -9.81 and dt 0.02 give -0.1962.
  // In the air it builds up; speed.y is not used.
  if (isGrounded())
    fallSpeed_ = 0.0f;
  fallSpeed_ += g.y * dt;
  Move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  return isGrounded();
}

glm::vec3 CharacterController::ClosestPointImpl(const glm::vec3& position) const {
  const Transform& t = transform();
  // Rotation moves only the centre; the segment stays vertical, and the object's scale is not
  // applied.
  const glm::vec3 c = t.position() + t.rotation() * center_;
  const float half = std::max(height_ * 0.5f - radius_, 0.0f);
  const glm::vec3 a = c + glm::vec3(0, half, 0), b = c - glm::vec3(0, half, 0);
  const glm::vec3 q = detail::ClosestPointOnSegment(a, b, position);
  const glm::vec3 d = position - q;
  const float len = glm::length(d);
  return len <= radius_ ? position : q + d * (radius_ / len);
}

Bounds CharacterController::BoundsImpl() const {
  const Transform& t = transform();
  const glm::vec3 c = t.position() + t.rotation() * center_;
  // A height below the diameter is raised to it: height 1 and radius 0.7 give 0.7.
  const float h = std::max(height_, 2.0f * radius_) * 0.5f;
  Bounds b;
  b.center = c;
  b.extents = glm::vec3(radius_, h, radius_);
  return b;
}

}  // namespace kestrel::platform
