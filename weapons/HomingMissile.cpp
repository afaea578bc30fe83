/*
 * Flies a pooled missile through timed phases: coast, optional arc, homing, blast and return to
 * the pool. OnEnable resets the flight state and schedules ignition, ActivateFuelAndArc and
 * ActivateHoming raise the phase flags, and FixedUpdate reads those flags to pick the steering
 * step. Both steps write the body's rotation and velocity directly, so speed is set here and not
 * built up by forces. Explode ends the flight, and its hasExploded flag blocks further steering
 * until the next OnEnable.
 */
#include "weapons/HomingMissile.h"

#include <cmath>

#include "combat/LevelHandler.h"
#include "combat/PoolManager.h"
#include "enemies/Enemy.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/ParticleEffect.h"
#include "weapons/AreaDamage.h"
#include "weapons/FriendlyArrow.h"
#include "weapons/MissilePropulsion.h"

namespace kestrel {

using platform::Collider;
using platform::GameObject;
using platform::Handle;

namespace {

constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Kept between searches so that a strike in steady combat allocates nothing.
std::vector<Collider*>& Found() {
  // One list is shared by all missiles, so its contents hold only until the next search.
  static std::vector<Collider*> found = [] {
    std::vector<Collider*> v;
    v.reserve(64);
    return v;
  }();
  return found;
}
}  // namespace

void HomingMissile::Awake() {
  rb = Handle<platform::Rigidbody>(SetUpSteeredMissileBody(gameObject()));
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Stop();
  lastValidDirection = transform().forward();
  targetRotation = transform().rotation();
}

void HomingMissile::ShowArrow() {
  if (GameObject* arrow = friendlyArrow.Get())
    arrow->SetActive(true);
  else
    friendlyArrow = Handle<GameObject>(CreateFriendlyArrow(gameObject()));
}

// Runs on each reuse from the pool, so state left by the last flight is cleared here. That
// includes currentTarget, which means a custom target has to be set after the missile is enabled.
void HomingMissile::OnEnable() {
  ShowArrow();
  hasExploded = false;
  isArcActive = false;
  isHoming = false;
  isTargetLocked = false;
  currentTarget.Reset();
  targetRb.Reset();
  arcTimer = 0.0f;
  targetSearchTimer = 0.0f;
  lastValidDirection = transform().forward();
  targetRotation = transform().rotation();
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Stop();
  // A reused missile is launched again along the pose it was handed out with.
  launchPending_ = true;
  CancelInvoke();
  Invoke(
      "ActivateFuelAndArc", [this] { ActivateFuelAndArc(); }, fuelIgnitionDelay);
}

void HomingMissile::OnDisable() {
  if (GameObject* arrow = friendlyArrow.Get())
    arrow->SetActive(false);
  // Without this, an ignition, homing or return call scheduled by the ended flight could still
  // fire on a pooled missile.
  CancelInvoke();
}

void HomingMissile::OnDestroy() {
  // The arrow lives on the HUD canvas: it goes with the missile it points at.
  if (GameObject* arrow = friendlyArrow.Get())
    platform::Destroy(arrow);
}

void HomingMissile::SetCustomTarget(GameObject* target) {
  customTarget = true;
  SetTarget(target);
}

void HomingMissile::SetTarget(GameObject* target) {
  currentTarget = Handle<GameObject>(target);
  targetRb = Handle<platform::Rigidbody>(
      target != nullptr ? target->GetComponent<platform::Rigidbody>() : nullptr);
}

void HomingMissile::ActivateFuelAndArc() {
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Play();
  if (!useArc) {
    ActivateHoming();
    return;
  }
  isArcActive = true;
  // The arc's axes are frozen here, so the swing is measured from the heading at ignition and not
  // from the turning missile.
  arcStartDirection = transform().forward();
  arcRight = transform().right();
  arcUp = transform().up();
  if (arcDirection == ArcDirection::Random) {
    // Only the side is random, the size stays: arcWidth -4 becomes 4 with a draw of 0.7 and stays
    // -4 with 0.2.
    arcWidth =
        platform::Random::Shared().Value() > 0.5f ? std::fabs(arcWidth) : -std::fabs(arcWidth);
  }
  arcTimer = 0.0f;
  Invoke(
      "ActivateHoming", [this] { ActivateHoming(); }, arcDuration);
}

void HomingMissile::ActivateHoming() {
  isArcActive = false;
  isHoming = true;
  if (!customTarget)
    FindNearestEnemy();
}

// The sphere is centred on the object tagged Friendly, but candidates are ranked by their distance
// from the missile itself. Each early return leaves the present target as it was.
void HomingMissile::FindNearestEnemy() {
  GameObject* current = currentTarget.Get();
  if (lockOnTarget && isTargetLocked && current != nullptr)
    return;
  GameObject* friendly = platform::FindWithTag("Friendly");
  if (friendly == nullptr)
    return;
  std::vector<Collider*>& found = Found();
  platform::Physics::OverlapSphereNonAlloc(friendly->transform().position(), detectionRange, found,
                                           enemyLayer);
  if (found.empty())
    return;
  const glm::vec3 own = transform().position();
  const glm::vec3 forward = transform().forward();
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (Collider* c : found) {
    if (c == nullptr || !c->gameObject().activeInHierarchy())
      continue;
    const glm::vec3 to = c->gameObject().transform().position() - own;
    const float d = glm::length(to);
    if (d >= bestDistance || d < minLockDistance)
      continue;
    // At almost no distance the direction cannot be normalised, so the angle counts as 0.
    // Otherwise an enemy 120 degrees or more off the nose is dropped.
    const float angle = d > platform::kEpsilon ? platform::Angle(forward, to / d) : 0.0f;
    if (angle >= 120.0f)
      continue;
    best = &c->gameObject();
    bestDistance = d;
  }
  if (best == nullptr)
    return;
  if (current == nullptr || !lockOnTarget) {
    SetTarget(best);
    isTargetLocked = true;
  } else if (bestDistance < distanceToTarget * 0.5f) {
    // With lockOnTarget set, a present target gives way only to one at less than half its last
    // measured distance: at 60 units the newcomer must be nearer than 30.
    SetTarget(best);
  }
}

void HomingMissile::FixedUpdate() {
  if (hasExploded)
    return;
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    return;
  // The launch waits for the first physics step. After it neither phase flag is set until
  // ignition, so the missile coasts, about 40 units at the default 20 units per second for 2
  // seconds.
  if (launchPending_) {
    launchPending_ = false;
    body->SetVelocity(body->rotation() * kForward * initialSpeed);
  }
  const float dt = platform::Time::fixedDeltaTime();
  if (isArcActive)
    ArcStep(dt);
  else if (isHoming)
    HomingStep(dt);
}

void HomingMissile::ArcStep(float dt) {
  platform::Rigidbody* body = rb.Get();
  arcTimer += dt;
  // Half a sine wave: 0 at the start, 1 halfway and 0 at the end, so the aim returns to the
  // starting heading. A zero arcDuration counts as finished, which avoids a division by zero.
  const float s = std::sin(platform::Clamp01(arcDuration > 0.0f ? arcTimer / arcDuration : 1.0f) *
                           platform::kPi);
  glm::vec3 offset(0.0f);
  switch (arcDirection) {
    case ArcDirection::Vertical:
      offset = arcUp * s * arcHeight;
      break;
    case ArcDirection::Horizontal:
      offset = arcRight * s * arcWidth;
      break;
    case ArcDirection::Diagonal:
    case ArcDirection::Random:
      offset = arcUp * s * arcHeight + arcRight * s * arcWidth;
      break;
  }
  // The offset bends an aim point 50 units ahead: arcHeight -5 at the peak gives a dip of about
  // 5.7 degrees.
  const glm::vec3 aim = arcStartDirection * 50.0f + offset;
  const float len = glm::length(aim);
  if (len > platform::kEpsilon)
    lastValidDirection = aim / len;
  targetRotation = platform::LookRotation(lastValidDirection, kUp);
  body->SetRotation(platform::Slerp(body->rotation(), targetRotation, rotationSmoothness));
  body->SetVelocity(body->rotation() * kForward * initialSpeed);
}

void HomingMissile::HomingStep(float dt) {
  platform::Rigidbody* body = rb.Get();
  targetSearchTimer += dt;
  if (targetSearchTimer >= targetSearchInterval) {
    targetSearchTimer = 0.0f;
    GameObject* target = currentTarget.Get();
    if (target == nullptr || !target->activeInHierarchy()) {
      // A target that is only switched off must be cleared before the search, or FindNearestEnemy
      // would take the lock as still held and return at once.
      isTargetLocked = false;
      currentTarget.Reset();
      targetRb.Reset();
      FindNearestEnemy();
    } else if (!lockOnTarget) {
      FindNearestEnemy();
    }
  }
  GameObject* target = currentTarget.Get();
  if (target == nullptr || !target->activeInHierarchy()) {
    body->SetVelocity(lastValidDirection * homingSpeed);
    return;
  }
  glm::vec3 aimPoint = target->transform().position();
  // Leads a moving target: at 10 units per second and a predictionTime of 0.5 the aim point lies 5
  // units ahead of it.
  if (usePrediction) {
    if (platform::Rigidbody* trb = targetRb.Get(); trb != nullptr && !trb->isKinematic())
      aimPoint += trb->velocity() * predictionTime;
  }
  const glm::vec3 to = aimPoint - body->position();
  distanceToTarget = glm::length(to);
  if (glm::dot(to, to) >= 1e-10f) {
    const glm::vec3 dir = to / distanceToTarget;
    lastValidDirection = dir;
    targetRotation = platform::LookRotation(dir, kUp);
    // Two limits stack: for a target 40 degrees off, RotateTowards allows 5 degrees and Slerp then
    // takes 0.3 of that, so the nose turns about 1.5 degrees per physics step.
    const glm::quat r =
        platform::RotateTowards(body->rotation(), targetRotation, maxRotationPerFrame);
    body->SetRotation(platform::Slerp(body->rotation(), r, rotationSmoothness));
  }
  // Velocity follows the nose and not the target, so the turn limit curves the flight path.
  body->SetVelocity(body->rotation() * kForward * homingSpeed);
}

void HomingMissile::OnCollisionEnter(const platform::Collision& collision) {
  // The missile stays active for 3 seconds after the blast, so later contacts must be ignored.
  if (hasExploded || collision.gameObject == nullptr)
    return;
  if (!platform::LayerInMask(enemyLayer, collision.gameObject->layer()))
    return;
  Explode(collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position());
}

void HomingMissile::Explode(const glm::vec3& point) {
  // Set before the blast and the callbacks, so a contact during them cannot explode the missile
  // twice.
  hasExploded = true;
  isArcActive = false;
  isHoming = false;
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (platform::ParticleEffect* flame = fuelParticle.Get())
    flame->Stop();
  if (PoolManager* pool = PoolManager::Instance(); pool != nullptr && !explosionParticle.empty()) {
    if (GameObject* fx =
            pool->Get(explosionParticle, transform().position(), glm::quat(1, 0, 0, 0)))
      pool->ReturnAfter(fx, explosionEffectLifetime);
  }

  SupportBlast blast;
  blast.point = point;
  blast.radius = radius;
  blast.maxDamage = maxDamage;
  blast.falloffCurve = &falloffCurve;
  blast.damageLayer = damageLayer;
  ApplySupportBlast(blast);

  // The list is being walked while the callbacks run, so none of them may add to or clear
  // onExplode.
  for (const std::function<void()>& callback : onExplode) {
    if (callback)
      callback();
  }
  Invoke(
      "ReturnToPool", [this] { ReturnToPool(); }, 3.0f);
}

void HomingMissile::ReturnToPool() {
  if (PoolManager* pool = PoolManager::Instance())
    pool->Return(&gameObject());
  else
    gameObject().SetActive(false);
}

}  // namespace kestrel
