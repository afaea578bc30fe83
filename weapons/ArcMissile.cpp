/*
 * Steers a missile along a curve by its heading and speed, then turns its first accepted contact
 * into a blast. Start schedules Launch, which fixes the curve's start and control point and its
 * estimated length. Each physics step then advances a travelled distance, turns that into progress
 * along the curve and points the body along the tangent there. From 98% progress the curve is
 * dropped for a direct turn at the end point. A collision leads to Explode, which ends the
 * steering and schedules Deactivate; launched and hasExploded gate these stages.
 */
#include "weapons/ArcMissile.h"

#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/ParticleEffect.h"
#include "weapons/AreaDamage.h"
#include "weapons/FriendlyArrow.h"
#include "weapons/MissilePropulsion.h"

namespace kestrel {

using platform::GameObject;
using platform::Handle;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// The missile's nose in its own space: rotating it by the body's rotation gives the flight
// direction.
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

}  // namespace

// The flame is stopped here and stays off through the launch delay, until Launch plays it.
void ArcMissile::Awake() {
  rb = Handle<platform::Rigidbody>(SetUpSteeredMissileBody(gameObject()));
  mainCamera = Handle<platform::Camera>(platform::Camera::main());
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Stop();
}

// Clears the flight state and shows the arrow, making a new one only when the handle no longer
// resolves.
void ArcMissile::OnEnable() {
  if (GameObject* arrow = friendlyArrow.Get())
    arrow->SetActive(true);
  else
    friendlyArrow = Handle<GameObject>(CreateFriendlyArrow(gameObject()));
  launched = false;
  hasExploded = false;
  progress = 0.0f;
  distanceTraveled = 0.0f;
}

// currentTarget should be set before launchDelay runs out, since Launch plans the curve from it.
void ArcMissile::Start() {
  Invoke(
      "Launch", [this] { Launch(); }, launchDelay);
}

// The arrow is a separate object, so it has to be destroyed along with the missile.
void ArcMissile::OnDestroy() {
  if (GameObject* arrow = friendlyArrow.Get())
    platform::Destroy(arrow);
}

void ArcMissile::Launch() {
  // A missile that hit something during its launch delay has already exploded and must not fly
  // again.
  if (hasExploded)
    return;
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Play();
  launched = true;
  startPoint = transform().position();
  if (GameObject* target = currentTarget.Get()) {
    // A zero offset means none was chosen yet, so one set beforehand is kept. With scatterRadius
    // 5, a random (0.6, -0.4) gives the offset (3, 0, -2).
    if (scatterOffset == glm::vec3(0.0f) && scatterRadius > 0.0f) {
      const glm::vec2 u = platform::Random::Shared().InsideUnitCircle();
      scatterOffset = glm::vec3(u.x * scatterRadius, 0.0f, u.y * scatterRadius);
    }
    endPoint = target->transform().position() + scatterOffset;
  } else {
    // Without a target the curve runs 50 units ahead and serves only for the first heading, as
    // FixedUpdate steers only while a target exists.
    endPoint = startPoint + transform().forward() * 50.0f;
  }
  platform::Camera* cam = mainCamera.Get();
  // The projection on the camera's right axis is positive when the missile starts right of the
  // camera, so the arc bulges outwards on that side. Only the sign is used, and zero counts as
  // right.
  const float side =
      autoDetectSide && cam != nullptr
          ? glm::dot(cam->transform().right(), startPoint - cam->transform().position())
          : manualSideAmount;
  sideSign = side >= 0.0f ? 1.0f : -1.0f;
  // Straight above or below its start the missile has no horizontal heading and no side.
  glm::vec3 flat = endPoint - startPoint;
  flat.y = 0.0f;
  const glm::vec3 sideAxis =
      cam != nullptr
          ? cam->transform().right()
          : platform::NormalizedOrZero(glm::cross(kUp, platform::NormalizedOrZero(flat)));
  // With the start at the origin, the end at (0, 0, 100), a side axis of +X, a positive side and
  // the default settings, this gives (1, 15, 60). The curve is only pulled towards that point:
  // halfway along it is 7.5 high, not 15.
  controlPoint = startPoint + (endPoint - startPoint) * platform::Clamp01(arcPeakRatio) +
                 kUp * arcHeight + sideAxis * sideSign * sideArcMultiplier;
  totalPathLength = EstimateBezierLength(startPoint, controlPoint, endPoint, 20);
  distanceTraveled = 0.0f;
  const glm::vec3 tangent = platform::NormalizedOrZero(GetBezierTangent(0.0f));
  // A zero tangent gives no direction to look in, so the current rotation is kept.
  if (tangent != glm::vec3(0.0f)) {
    if (platform::Rigidbody* body = rb.Get())
      body->SetRotation(platform::LookRotation(tangent, kUp));
  }
}

glm::vec3 ArcMissile::GetBezierPoint(float t) const {
  const float u = 1.0f - t;
  return u * u * startPoint + 2.0f * u * t * controlPoint + t * t * endPoint;
}

// The curve's derivative, not normalised: it points from start to control point at t = 0 and from
// control point to end at t = 1.
glm::vec3 ArcMissile::GetBezierTangent(float t) const {
  return 2.0f * (1.0f - t) * (controlPoint - startPoint) + 2.0f * t * (endPoint - controlPoint);
}

// Adds up straight chords between evenly spaced t values, so the result never exceeds the true
// length by more than rounding. Fewer than one segment falls back to the straight distance, which
// avoids dividing by zero.
float ArcMissile::EstimateBezierLength(const glm::vec3& p0, const glm::vec3& p1,
                                       const glm::vec3& p2, int segments) {
  if (segments < 1)
    return glm::distance(p0, p2);
  float length = 0.0f;
  glm::vec3 previous = p0;
  for (int i = 1; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const float u = 1.0f - t;
    const glm::vec3 point = u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
    length += glm::distance(previous, point);
    previous = point;
  }
  return length;
}

void ArcMissile::FixedUpdate() {
  if (launched && !hasExploded && currentTarget.Get() != nullptr)
    MoveAlongArc();
}

void ArcMissile::MoveAlongArc() {
  platform::Rigidbody* body = rb.Get();
  GameObject* target = currentTarget.Get();
  if (body == nullptr || target == nullptr)
    return;
  // The end follows the target, while the control point and totalPathLength stay as Launch set
  // them.
  endPoint = target->transform().position() + scatterOffset;
  if (totalPathLength <= 0.0f)
    return;
  const float dt = platform::Time::fixedDeltaTime();
  // Uses the progress of the previous step: at 0.5 the default speeds give 22 + 8 * 0.5 = 26.
  const float speed = flightSpeed + (impactSpeed - flightSpeed) * platform::Clamp01(progress);
  distanceTraveled += speed * dt;
  progress = platform::Clamp01(distanceTraveled / totalPathLength);
  const glm::vec3 tangent = platform::NormalizedOrZero(GetBezierTangent(progress));
  if (tangent != glm::vec3(0.0f)) {
    // Turns by a fixed share of the remaining angle per physics step: at 0.35, a gap of 100
    // degrees shrinks to 65, then 42.25.
    body->SetRotation(platform::Slerp(body->rotation(), platform::LookRotation(tangent, kUp),
                                      rotationSmoothness));
  }
  // Velocity follows the smoothed nose, so the body trails the curve instead of being placed on
  // it.
  body->SetVelocity(body->rotation() * kForward * speed);
  // Runs last because it replaces the rotation and velocity set above.
  if (progress >= 0.98f)
    FinalApproach();
}

// Turns at a limited rate at impactSpeed. Reaching the end point does not detonate the missile;
// only a collision does.
void ArcMissile::FinalApproach() {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    return;
  const glm::vec3 to = platform::NormalizedOrZero(endPoint - body->position());
  if (to != glm::vec3(0.0f)) {
    body->SetRotation(platform::RotateTowards(body->rotation(), platform::LookRotation(to, kUp),
                                              rotationSpeed * platform::Time::fixedDeltaTime()));
  }
  body->SetVelocity(body->rotation() * kForward * impactSpeed);
}

void ArcMissile::OnCollisionEnter(const platform::Collision& collision) {
  if (hasExploded || collision.gameObject == nullptr ||
      !platform::LayerInMask(enemyLayer, collision.gameObject->layer()))
    return;
  Explode(collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position());
}

// The flags are set first so that later contacts are ignored and steering stops while the missile
// waits to be hidden.
void ArcMissile::Explode(const glm::vec3& point) {
  launched = false;
  hasExploded = true;
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Stop();
  if (!explosionParticle.empty()) {
    if (GameObject* fx = platform::Instantiate(
            explosionParticle.name, point + glm::vec3(0.0f, 5.0f, 0.0f), glm::quat(1, 0, 0, 0)))
      platform::Destroy(fx, 1.5f);
  }
  // Hidden with its arrow whether or not it shows an explosion.
  Invoke(
      "Deactivate", [this] { Deactivate(); }, 0.5f);
  // explosionForce stays 0, so this blast damages but pushes nothing. The curve is passed by
  // pointer, which is enough because the blast is applied before this method returns.
  SupportBlast blast;
  blast.point = point;
  blast.radius = radius;
  blast.maxDamage = maxDamage;
  blast.falloffCurve = &falloffCurve;
  blast.damageLayer = damageLayer;
  ApplySupportBlast(blast);
  // Callbacks run after the damage has been dealt.
  for (const std::function<void()>& callback : onExplode) {
    if (callback)
      callback();
  }
}

void ArcMissile::Deactivate() {
  if (GameObject* arrow = friendlyArrow.Get())
    arrow->SetActive(false);
  gameObject().SetActive(false);
  // Strike missiles are made for one flight: a hidden one would be kept for ever.
  platform::Destroy(&gameObject());
}

}  // namespace kestrel
