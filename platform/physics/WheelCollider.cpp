#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectRole;
using detail::ToBt;
using detail::ToGlm;

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (extremumSlip <= 0.0f)
    return s <= 0.0f ? 0.0f : asymptoteValue;
  if (s <= extremumSlip)
    return extremumValue * (s / extremumSlip);
  if (s >= asymptoteSlip || asymptoteSlip <= extremumSlip)
    return asymptoteValue;
  const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
  // Smooth fall from the peak to the asymptote.
  const float smooth = t * t * (3.0f - 2.0f * t);
  return extremumValue + (asymptoteValue - extremumValue) * smooth;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  if (!grounded_)
    return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Transform& t = transform();
  const glm::quat rot = t.rotation();
  const glm::vec3 up = rot * glm::vec3(0, 1, 0);
  const glm::vec3 top = t.TransformPoint(center_);
  const float travel = suspensionDistance - std::min(compression_, suspensionDistance);
  position = top - up * travel;
  rotation = rot * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
             glm::angleAxis(glm::radians(rollAngle_), glm::vec3(1, 0, 0));
}

glm::vec3 WheelCollider::ClosestPointImpl(const glm::vec3& position) const {
  glm::vec3 c;
  glm::quat r;
  GetWorldPose(c, r);
  const glm::vec3 d = position - c;
  const float len = glm::length(d);
  return len <= radius ? position : c + d * (radius / len);
}

Bounds WheelCollider::BoundsImpl() const {
  glm::vec3 c;
  glm::quat r;
  GetWorldPose(c, r);
  Bounds b;
  b.center = c;
  b.extents = glm::vec3(radius);
  return b;
}

namespace {

// Speeds (m/s) below which a tyre holds with its peak grip.
constexpr float kStaticSpeed = 0.5f;

// The ground under a wheel: anything solid that its body may collide with, except the body
// itself.
struct WheelRay : btCollisionWorld::RayResultCallback {
  const PhysicsWorld::Impl& impl;
  const BodyState* own;
  int layer;
  float fraction = 1.0f;
  glm::vec3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;
  Collider* collider = nullptr;

  WheelRay(const PhysicsWorld::Impl& i, const BodyState* b, int l) : impl(i), own(b), layer(l) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
              btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o->getUserIndex() == static_cast<int>(ObjectRole::Body)) {
      auto* b = static_cast<const BodyState*>(o->getUserPointer());
      return b != own && !b->shapeless;
    }
    if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
      auto* s = static_cast<const ColliderState*>(o->getUserPointer());
      return s->body != own && !s->collider->isTrigger();
    }
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = impl.ColliderOf(r.m_collisionObject, child);
    if (c == nullptr || c->isTrigger() || c->IsDestroyed() ||
        !detail::LayersCollide(layer, c->gameObject().layer()))
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    fraction = r.m_hitFraction;
    normal = normalInWorld
                 ? ToGlm(r.m_hitNormalLocal)
                 : ToGlm(r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    object = r.m_collisionObject;
    collider = c;
    return r.m_hitFraction;
  }
};

}  // namespace

void PhysicsWorld::Impl::SimulateWheels(float dt) {
  if (dt <= 0.0f)
    return;
  const glm::vec3 gravity = settings.gravity;
  for (ColliderState* s : wheels) {
    auto& w = static_cast<WheelCollider&>(*s->collider);
    BodyState* b = s->body;
    if (b == nullptr || !b->rb || w.IsDestroyed() || !w.isActiveAndEnabled())
      continue;
    btRigidBody& rb = *b->rb;
    const bool simulated = !b->body->isKinematic();

    const Transform& t = w.transform();
    const glm::quat rot = t.rotation();
    const glm::vec3 up = rot * glm::vec3(0, 1, 0);
    const glm::vec3 top = t.TransformPoint(w.center());
    const float radius = std::max(1e-3f, w.radius);
    const float travel = std::max(0.0f, w.suspensionDistance);
    const float length = travel + radius;
    const float wheelMass = std::max(1e-3f, w.mass);
    const float inertia = 0.5f * wheelMass * radius * radius;
    const int count = static_cast<int>(b->wheels.size());
    const float bodyMass = b->body->mass();
    w.sprungMass_ = count > 0 ? bodyMass / static_cast<float>(count) : bodyMass;

    // The wheel spins up under the motor and slows under the brake and its own drag.
    // The wheel spins up under the motor and slows under its own drag; the brake acts together
    // with the ground below (in the air it only slows the wheel).
    float omega = w.angularVelocity_;
    omega += w.motorTorque / inertia * dt;
    omega -= omega * std::min(1.0f, std::max(0.0f, w.wheelDampingRate) / inertia * dt);
    const float brakeImpulse = std::max(0.0f, w.brakeTorque) * dt;  // angular, N·m·s

    WheelRay ray(*this, b, w.gameObject().layer());
    const btVector3 from = ToBt(top), to = ToBt(top - up * length);
    world.rayTest(from, to, ray);
    if (ray.collider == nullptr) {
      const float brake = brakeImpulse / inertia;
      omega = std::fabs(omega) <= brake ? 0.0f : omega - std::copysign(brake, omega);
      w.grounded_ = false;
      w.compression_ = 0.0f;
      w.hit_ = WheelHit{};
      w.angularVelocity_ = omega;
      w.rollAngle_ = std::fmod(w.rollAngle_ + glm::degrees(omega * dt), 360.0f);
      continue;
    }

    const float distance = ray.fraction * length;
    const glm::vec3 point = top - up * distance;
    glm::vec3 n = glm::length(ray.normal) > 0.0f ? glm::normalize(ray.normal) : up;
    const float compression = std::max(0.0f, length - distance);
    // The damper works on the present speed of the body towards the ground at the wheel (a
    // difference of compressions lags a step behind and sets the body shaking).
    glm::vec3 pointVelocity =
        ToGlm(rb.getVelocityInLocalPoint(ToBt(point) - rb.getWorldTransform().getOrigin()));
    if (Rigidbody* ground = BodyOf(ray.object))
      pointVelocity -= ground->GetPointVelocity(point);
    const float compressionSpeed =
        simulated ? -glm::dot(pointVelocity, up) : (compression - w.compression_) / dt;

    // Suspension: at the rest position the spring carries this wheel's share of the weight.
    const JointSpring& spring = w.suspensionSpring;
    const float restCompression = travel * (1.0f - std::clamp(spring.targetPosition, 0.0f, 1.0f));
    const float load = w.sprungMass_ * std::max(0.0f, glm::dot(-gravity, up));
    float springForce =
        load + spring.spring * (compression - restCompression) + spring.damper * compressionSpeed;
    if (compression > travel)  // bottomed out: a stiff stop
      springForce += spring.spring * 10.0f * (compression - travel);
    springForce = std::max(0.0f, springForce);

    // Tyre frame on the ground.
    const glm::quat steer = glm::angleAxis(glm::radians(w.steerAngle), up);
    glm::vec3 forward = steer * (rot * glm::vec3(0, 0, 1));
    forward -= n * glm::dot(forward, n);
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : rot * glm::vec3(0, 0, 1);
    const glm::vec3 side = glm::normalize(glm::cross(n, forward));

    const glm::vec3 apply = point + up * w.forceAppPointDistance;
    const glm::vec3 v = pointVelocity;
    const float vLong = glm::dot(v, forward);
    const float vLat = glm::dot(v, side);
    // The body's mass as felt at the contact along each direction, shared among its wheels so
    // that together they do not overshoot.
    auto shareAlong = [&](const glm::vec3& dir) {
      const float denom = simulated ? rb.computeImpulseDenominator(ToBt(point), ToBt(dir)) : 0.0f;
      const float effective = denom > 0.0f ? 1.0f / denom : w.sprungMass_ * count;
      return std::max(1e-3f, effective / static_cast<float>(std::max(count, 1)));
    };
    const float shareLong = shareAlong(forward);
    const float shareLat = shareAlong(side);

    // Longitudinal grip: the force that would match wheel and ground speed this step, up to
    // what the friction curve allows at the present slip.
    const float slipSpeed = omega * radius - vLong;
    const float forwardSlip = slipSpeed / std::max(std::fabs(vLong), 1.0f);
    // Below walking pace slip ratios mean little: the tyre grips up to its peak, so a braked
    // vehicle comes to a stop and stays there instead of creeping.
    const bool slow = std::fabs(slipSpeed) < kStaticSpeed && std::fabs(vLong) < kStaticSpeed;
    const float longGrip =
        slow ? w.forwardFriction.extremumValue : w.forwardFriction.Evaluate(forwardSlip);
    const float maxLong = longGrip * w.forwardFriction.stiffness * springForce;
    // Ground impulse J along the tyre's heading and brake impulse B on the wheel, for one step:
    // the wheel holds still if the brake can take what it takes to stop it; otherwise it rolls
    // (or, past the grip, slides) with the brake working against its spin.
    const float jMax = maxLong * dt;
    const float denom = radius * radius / inertia + 1.0f / shareLong;
    float j;
    const float lockJ = -vLong * shareLong;
    const float lockB = lockJ * radius - inertia * omega;
    if (std::fabs(lockB) <= brakeImpulse && std::fabs(lockJ) <= jMax) {
      j = lockJ;
      omega = 0.0f;
    } else {
      const float freeJ = (omega * radius - vLong) / denom;
      const float freeOmega = omega - freeJ * radius / inertia;
      const float brakeOnWheel = -std::copysign(brakeImpulse, freeOmega);
      j = (omega * radius + brakeOnWheel * radius / inertia - vLong) / denom;
      j = std::clamp(j, -jMax, jMax);
      const float next = omega + (-j * radius + brakeOnWheel) / inertia;
      // The brake stops a wheel; it never turns it backwards.
      omega = (freeOmega != 0.0f && (next > 0.0f) != (freeOmega > 0.0f)) ? 0.0f : next;
    }
    const float longForce = j / dt;

    // Sideways grip: the force that would stop the sideways slide this step, within the curve.
    const float sidewaysSlip = vLat / std::max(std::fabs(vLong), 1.0f);
    const bool slowSideways = std::fabs(vLat) < kStaticSpeed && std::fabs(vLong) < kStaticSpeed;
    const float latGrip =
        slowSideways ? w.sidewaysFriction.extremumValue : w.sidewaysFriction.Evaluate(sidewaysSlip);
    const float maxLat = latGrip * w.sidewaysFriction.stiffness * springForce;
    const float latForce = std::clamp(-vLat * shareLat / dt, -maxLat, maxLat);

    if (simulated) {
      const glm::vec3 force = up * springForce + forward * longForce + side * latForce;
      rb.applyForce(ToBt(force), ToBt(apply) - rb.getWorldTransform().getOrigin());
      rb.activate(true);
    }

    w.grounded_ = true;
    w.compression_ = compression;
    w.angularVelocity_ = omega;
    w.rollAngle_ = std::fmod(w.rollAngle_ + glm::degrees(omega * dt), 360.0f);
    w.hit_.point = point;
    w.hit_.normal = n;
    w.hit_.forwardDir = forward;
    w.hit_.sidewaysDir = side;
    w.hit_.force = springForce;
    w.hit_.forwardSlip = forwardSlip;
    w.hit_.sidewaysSlip = sidewaysSlip;
    w.hit_.collider = ray.collider;
  }
}

}  // namespace kestrel::platform
