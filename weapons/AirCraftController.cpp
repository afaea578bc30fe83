/*
 * Flies one air strike each time the object is enabled: it waits a frame, picks a target, lays a
 * straight pass over it, and fires in pairs on the way. FlyBySequence starts the path tween and
 * side routines for turning, shooting, fading the reticle and watching the camera view. They
 * communicate through isActive, pathCompleted_ and offScreenDone_, and the last of these ends the
 * strike. Ending means deactivating the object, so OnDisable is the one place that stops routines
 * and tweens and releases what the run created.
 */
#include "weapons/AirCraftController.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Bounds.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/present/MeshRenderer.h"
#include "platform/tween/Tweens.h"
#include "weapons/DroneWeaponsController.h"
#include "weapons/FriendlyArrow.h"
#include "weapons/SuperWeaponMissile.h"

namespace kestrel {

using platform::GameObject;

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Path points take their height from the flight settings, so a target on a hill or in a pit does
// not tilt the pass.
glm::vec3 AtHeight(glm::vec3 p, float h) {
  p.y = h;
  return p;
}

platform::MeshRenderer* SpriteOf(GameObject* go) {
  return go != nullptr ? go->GetComponentInChildren<platform::MeshRenderer>(true) : nullptr;
}

}  // namespace

// Fills in only the handles that do not resolve yet. With no "Model" child, model becomes the
// aircraft itself, a case InitDelayed has to tell apart.
void AirCraftController::Awake() {
  if (mainCamera.Get() == nullptr)
    mainCamera = platform::Handle<platform::Camera>(platform::Camera::main());
  if (referenceObject.Get() == nullptr)
    referenceObject = platform::Handle<GameObject>(platform::FindWithTag("Friendly"));
  if (model.Get() == nullptr) {
    platform::Transform* child = transform().Find("Model");
    model = platform::Handle<GameObject>(child != nullptr ? &child->gameObject() : &gameObject());
  }
}

void AirCraftController::OnEnable() {
  if (GameObject* arrow = CreateFriendlyArrow(gameObject()))
    friendlyArrow = platform::Handle<GameObject>(arrow);
  StartRoutine(InitDelayed());
}

platform::Routine AirCraftController::InitDelayed() {
  // One frame, so that the creator can still make this a marker strike.
  co_await platform::NextFrame{};
  // A path or model tween left from before would keep moving the transforms that this run is about
  // to place.
  pathTween_.Kill();
  platform::KillTweens(transform());
  if (GameObject* body = model.Get())
    platform::KillTweens(body->transform());
  GameObject* aim = nullptr;
  if (customTarget) {
    aim = customTargetMarker.Get();
    // The fallback is for a marker that was never assigned. A marker with an id that no longer
    // resolves gets no substitute, and the strike ends below.
    if (aim == nullptr && customTargetMarker.id().IsNull()) {
      if (DroneWeaponsController* platformOfWeapons = DroneWeaponsController::instance())
        aim = platformOfWeapons->airCraftTargetTransform.Get();
    }
  } else {
    aim = FindNearestTarget();
  }
  if (aim == nullptr) {
    platform::LogWarning("[AirCraft] No target found.");
    // This runs OnDisable, which also removes the arrow made in OnEnable.
    gameObject().SetActive(false);
    co_return;
  }
  target = platform::Handle<GameObject>(aim);
  // A snapshot: the path is built around this point even if the target moves, and aiming falls
  // back to it once the target is gone.
  targetPos = aim->transform().position();
  shotsFired = 0;
  strafingProgress = 0.0f;
  isActive = true;
  // Must be chosen before CalculatePath and stay fixed during the run, since BuildWaypoints
  // derives the flight direction from it again.
  isLeft = platform::Random::Shared().Value() < 0.5f;
  // When model is the aircraft itself, this reset would throw away the aircraft's own position and
  // rotation.
  if (GameObject* body = model.Get(); body != nullptr && body != &gameObject()) {
    body->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    body->transform().SetLocalPosition(glm::vec3(0.0f));
  }
  CalculatePath();
  // A custom strike uses customTargetMarker instead, which OnDisable hides.
  if (!customTarget)
    CreateReticle();
  StartRoutine(FlyBySequence());
}

// Distance is measured from the reference object, or from the aircraft when there is none. Equal
// distances keep the earlier candidate, and no tagged object gives null.
GameObject* AirCraftController::FindNearestTarget() const {
  const GameObject* from = referenceObject.Get();
  const glm::vec3 origin = from != nullptr ? from->transform().position() : transform().position();
  GameObject* best = nullptr;
  float bestDistance = 0.0f;
  for (GameObject* candidate : platform::FindGameObjectsWithTag(targetTag)) {
    const float d = glm::distance(candidate->transform().position(), origin);
    if (best == nullptr || d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

// isLeft means flying towards +X. For a target at x = 0 with spawnBorderOffset 40 and
// overshootDistance 50, the pass runs from entry at -100 through attack entry at -60 and overshoot
// at 50 to exit at 210. The random drift shifts just the exit point, sideways along Z.
void AirCraftController::CalculatePath() {
  const glm::vec3 d = isLeft ? glm::vec3(1, 0, 0) : glm::vec3(-1, 0, 0);
  const glm::vec3 p = glm::normalize(glm::cross(d, kUp));
  const float h = flightAltitude;
  entryPoint = AtHeight(targetPos - d * (spawnBorderOffset + 60.0f), h);
  attackEntry = AtHeight(targetPos - d * 60.0f, h);
  overshoot = AtHeight(targetPos + d * overshootDistance, h);
  const float r = platform::Random::Shared().Range(-exitDrift, exitDrift);
  exitPoint = AtHeight(targetPos + d * (overshootDistance + 4.0f * spawnBorderOffset) + p * r,
                       h + exitClimb);
}

// The two extra points spread the climb over the way out. With offset 40 and overshoot at x = 50
// they lie at 82 and 130, at 30% and 80% of exitClimb, before the exit at 210.
std::vector<glm::vec3> AirCraftController::BuildWaypoints() const {
  const glm::vec3 d = isLeft ? glm::vec3(1, 0, 0) : glm::vec3(-1, 0, 0);
  const float h = flightAltitude;
  return {entryPoint,
          attackEntry,
          overshoot,
          AtHeight(overshoot + d * 0.8f * spawnBorderOffset, h + 0.3f * exitClimb),
          AtHeight(overshoot + d * 2.0f * spawnBorderOffset, h + 0.8f * exitClimb),
          exitPoint};
}

float AirCraftController::PathDuration() const {
  const std::vector<glm::vec3> w = BuildWaypoints();
  float length = 0.0f;
  for (size_t i = 1; i < w.size(); ++i) length += glm::distance(w[i - 1], w[i]);
  // The straight-line length is stretched by 15%: 460 units at speed 50 take 10.58 seconds instead
  // of 9.2. A speed of zero or less gives 0 and avoids the division.
  return flySpeed > 0.0f ? length * 1.15f / flySpeed : 0.0f;
}

platform::Routine AirCraftController::FlyBySequence() {
  const std::vector<glm::vec3> w = BuildWaypoints();
  transform().SetPosition(w[0]);
  glm::vec3 heading = w[1] - w[0];
  heading.y = 0.0f;
  // With a zero spawnBorderOffset the first two points coincide and there is no heading to turn
  // to.
  if (glm::dot(heading, heading) > 0.001f)
    transform().SetRotation(platform::LookRotation(heading, kUp));
  pathCompleted_ = false;
  // The first waypoint is left out because the aircraft already stands on it.
  pathTween_ =
      platform::PathTo(transform(), std::vector<glm::vec3>(w.begin() + 1, w.end()), PathDuration());
  if (flyEase)
    pathTween_.SetEase(*flyEase);
  // The callbacks hold a handle instead of this, so they can find out that the aircraft is gone.
  const platform::Handle<AirCraftController> self(this);
  pathTween_.OnComplete([self] {
    if (AirCraftController* a = self.Get())
      a->pathCompleted_ = true;
  });
  SetupTrails();
  StartRoutine(YawFollow());
  StartRoutine(ShootingController());
  StartRoutine(FadeReticleOnExit());
  // Cleared before the watcher starts, because the wait below would otherwise end on the previous
  // run's value.
  offScreenDone_ = false;
  StartRoutine(WaitUntilOffScreen());
  co_await platform::WaitUntil{[self] {
    const AirCraftController* a = self.Get();
    return a == nullptr || a->offScreenDone_;
  }};
  EndStrike();
}

void AirCraftController::EndStrike() {
  isActive = false;
  // Deactivating runs OnDisable, which puts the marker and the arrow away on every ending.
  gameObject().SetActive(false);
}

// Tests a box around the aircraft, so it still counts as visible when its centre has just left the
// view. Without a camera it is never in view, and the strike then ends by path completion or
// timeout.
bool AirCraftController::BoxInView() const {
  const platform::Camera* cam = mainCamera.Get();
  if (cam == nullptr)
    return false;
  return platform::TestPlanesAABB(cam->CalculateFrustumPlanes(),
                                  platform::Bounds(transform().position(), glm::vec3(5.0f)));
}

// Waits up to 15 seconds for the aircraft to appear, then up to 20 for it to leave. Finishing the
// path during either loop ends the wait at once. Each way out sets offScreenDone_, without which
// FlyBySequence would never reach EndStrike.
platform::Routine AirCraftController::WaitUntilOffScreen() {
  bool entered = false;
  float waited = 0.0f;
  while (!entered && waited < 15.0f) {
    if (!isActive || pathCompleted_) {
      offScreenDone_ = true;
      co_return;
    }
    if (BoxInView())
      entered = true;
    waited += platform::Time::deltaTime();
    co_await platform::NextFrame{};
  }
  if (!isActive) {
    offScreenDone_ = true;
    co_return;
  }
  if (!entered) {
    // Never seen: with the 15 seconds above, the strike ends after about 17.
    co_await platform::WaitForSeconds{2.0f};
    offScreenDone_ = true;
    co_return;
  }
  float leaving = 0.0f;
  while (leaving < 20.0f) {
    if (pathCompleted_) {
      offScreenDone_ = true;
      co_return;
    }
    if (!isActive || !BoxInView())
      break;
    leaving += platform::Time::deltaTime();
    co_await platform::NextFrame{};
  }
  // Reached by leaving the view or by the 20 second cap; the short delay keeps the aircraft from
  // vanishing right at the screen edge.
  co_await platform::WaitForSeconds{0.5f};
  offScreenDone_ = true;
}

platform::Routine AirCraftController::YawFollow() {
  glm::vec3 previous = transform().position();
  bool exitPhase = false;
  while (isActive) {
    co_await platform::NextFrame{};
    const glm::vec3 now = transform().position();
    const glm::vec3 m = now - previous;
    previous = now;
    // A step under a thousandth of a unit gives no dependable direction, so the rotation is kept.
    if (glm::dot(m, m) < 1e-6f)
      continue;
    // Stays set once reached. Until then the nose is held level; afterwards it follows the climb.
    if (now.y > flightAltitude + 1.0f)
      exitPhase = true;
    glm::vec3 look = m;
    if (!exitPhase) {
      look.y = 0.0f;
      if (glm::dot(look, look) < 1e-4f)
        continue;
    }
    const glm::quat wanted = platform::LookRotation(glm::normalize(look), kUp);
    // Turns by a share of the remaining angle: yawSpeed 5 at 60 frames a second covers about 8%
    // per frame.
    transform().SetRotation(
        platform::Slerp(transform().rotation(), wanted, yawSpeed * platform::Time::deltaTime()));
  }
}

// Height is left out, so flightAltitude does not count against shootingRange.
float AirCraftController::HorizontalDistToTarget() const {
  const GameObject* t = target.Get();
  const glm::vec3 aim = t != nullptr ? t->transform().position() : targetPos;
  const glm::vec3 own = transform().position();
  return glm::length(glm::vec2(aim.x - own.x, aim.z - own.z));
}

platform::Routine AirCraftController::ShootingController() {
  while (HorizontalDistToTarget() > shootingRange) {
    if (!isActive)
      co_return;
    co_await platform::NextFrame{};
  }
  OnEnterShootingZone();
  while (isActive && shotsFired < bulletCount) {
    // With range 60, progress is 0.25 at 45 units and 1 right overhead, then falls again as the
    // aircraft flies on.
    if (shootingMode == ShootingMode::Strafing && shootingRange > 0.0f)
      strafingProgress = platform::Clamp01(1.0f - HorizontalDistToTarget() / shootingRange);
    FireSalvo();
    // A salvo counts as two shots, so a bulletCount of 5 gives three salvos, fired at counts 0, 2
    // and 4.
    shotsFired += 2;
    co_await platform::WaitForSeconds{bulletSpacing};
  }
}

void AirCraftController::FireSalvo() {
  // Offsets past the second are ignored, and an empty list fires nothing. They are local to the
  // aircraft, so the muzzles turn with it.
  const size_t guns = std::min<size_t>(2, bulletSpawnOffsets.size());
  for (size_t i = 0; i < guns; ++i) {
    const glm::vec3 spawn = transform().TransformPoint(bulletSpawnOffsets[i]);
    FireBullet(spawn, CalculateBulletDirection(static_cast<int>(i), spawn));
  }
}

glm::vec3 AirCraftController::CalculateBulletDirection(int gunIndex,
                                                       const glm::vec3& spawnPos) const {
  switch (shootingMode) {
    case ShootingMode::Focused: {
      // Looks the target up again for each shot, so fire from both guns converges on where it is
      // now.
      const GameObject* t = target.Get();
      return platform::NormalizedOrZero((t != nullptr ? t->transform().position() : targetPos) -
                                        spawnPos);
    }
    case ShootingMode::Strafing:
      return CalculateStrafingDirection(gunIndex, spawnPos);
  }
  return glm::vec3(0.0f, -1.0f, 0.0f);
}

glm::vec3 AirCraftController::CalculateStrafingDirection(int gunIndex,
                                                         const glm::vec3& spawnPos) const {
  const glm::vec3 f = transform().forward();
  const glm::vec3 r = platform::NormalizedOrZero(glm::cross(kUp, f));
  const float a = platform::Random::Shared().Range(-5.0f, strafingLength * 0.5f);
  const float s = (gunIndex % 2 != 0 ? 2.0f : -2.0f) + (strafingProgress - 0.5f) * strafingWidth;
  const glm::vec3 aimPoint = spawnPos + glm::vec3(0.0f, -40.0f, 0.0f) + r * s + f * a;
  return platform::NormalizedOrZero(aimPoint - spawnPos);
}

GameObject* AirCraftController::FireBullet(const glm::vec3& pos, const glm::vec3& dir) {
  const platform::TemplateRef& recipe = customTarget ? missileTemplate : bulletTemplate;
  if (recipe.empty())
    return nullptr;
  GameObject* shot = platform::Instantiate(recipe.name, pos, platform::LookRotation(dir, kUp));
  if (shot == nullptr)
    return nullptr;
  // With a lifetime of zero or less, no timed removal is set here.
  if (bulletLifetime > 0.0f)
    platform::Destroy(shot, bulletLifetime);
  // Either strike carries its card's damage on every shot; the shared templates keep theirs.
  if (hasMissileDamage) {
    if (auto* missile = shot->GetComponentInChildren<SuperWeaponMissile>(true))
      missile->maxDamage = missileDamage;
  }
  return shot;
}

void AirCraftController::CreateReticle() {
  if (reticleTemplate.empty())
    return;
  GameObject* made = platform::Instantiate(reticleTemplate.name, targetPos, glm::quat(1, 0, 0, 0));
  if (made == nullptr)
    return;
  reticle = platform::Handle<GameObject>(made);
  made->transform().SetLocalScale(glm::vec3(reticleSize));
  if (platform::MeshRenderer* sprite = SpriteOf(made))
    sprite->SetColor(reticleColor);
  // Time for one direction of the pulse: speed 2 gives 0.5 seconds to grow and 0.5 to shrink. The
  // loop has no end of its own, so the tween is kept for FadeReticleOnExit and OnDisable to kill.
  const float period = reticlePulseSpeed > 0.0f ? 1.0f / reticlePulseSpeed : 0.5f;
  pulseTween_ = platform::ScaleTo(made->transform(), reticleSize * 1.3f, period)
                    .SetLoops(-1, platform::LoopType::Yoyo)
                    .SetEase(platform::Ease::InOutSine);
}

void AirCraftController::LateUpdate() {
  GameObject* r = reticle.Get();
  const GameObject* t = target.Get();
  if (r == nullptr || t == nullptr)
    return;
  // Keeps the reticle on a moving target, slightly raised. Once the target is gone, the early
  // return above leaves it at its last place.
  r->transform().SetPosition(t->transform().position() + glm::vec3(0.0f, 0.5f, 0.0f));
  if (const platform::Camera* cam = mainCamera.Get()) {
    const glm::vec3 away = r->transform().position() - cam->transform().position();
    // Skipped when camera and reticle coincide, as there is then no direction to face.
    if (glm::dot(away, away) > platform::kEpsilon)
      r->transform().SetRotation(platform::LookRotation(away, kUp));
  }
}

void AirCraftController::SetupTrails() {
  for (const platform::Handle<GameObject>* trail :
       {&wingTrailLeft, &wingTrailRight, &trailCenter}) {
    // Sets both states, so trails left on by an earlier run go off when wingTrail is false.
    if (GameObject* t = trail->Get())
      t->SetActive(wingTrail);
  }
}

// Flashes the reticle to white and back, 0.2 seconds each way. Custom strikes have no reticle and
// return early.
void AirCraftController::OnEnterShootingZone() {
  GameObject* r = reticle.Get();
  platform::MeshRenderer* sprite = SpriteOf(r);
  if (sprite == nullptr)
    return;
  const platform::Handle<platform::MeshRenderer> h(sprite);
  platform::ColorTo(
      sprite->id(), [h] { return h.Get() != nullptr ? h->color : glm::vec4(0.0f); },
      [h](const glm::vec4& c) {
        if (platform::MeshRenderer* s = h.Get())
          s->color = c;
      },
      glm::vec4(1.0f), 0.2f)
      .SetLoops(2, platform::LoopType::Yoyo);
}

platform::Routine AirCraftController::FadeReticleOnExit() {
  // The flight time from entry to overshoot, without the 15% that PathDuration adds: 40 + 110
  // units at speed 50 wait 3 seconds.
  const float seconds =
      flySpeed > 0.0f
          ? (glm::distance(entryPoint, attackEntry) + glm::distance(attackEntry, overshoot)) /
                flySpeed
          : 0.0f;
  co_await platform::WaitForSeconds{seconds};
  pulseTween_.Kill();
  if (platform::MeshRenderer* sprite = SpriteOf(reticle.Get())) {
    const platform::Handle<platform::MeshRenderer> h(sprite);
    platform::FadeTo(
        sprite->id(), [h] { return h.Get() != nullptr ? h->color.a : 0.0f; },
        [h](float a) {
          if (platform::MeshRenderer* s = h.Get())
            s->color.a = a;
        },
        0.0f, 0.5f);
  }
  // Outside the sprite check, so the arrow also goes when there is no reticle, as in a custom
  // strike.
  HideArrow();
}

void AirCraftController::HideArrow() {
  if (GameObject* arrow = friendlyArrow.Get())
    arrow->SetActive(false);
}

void AirCraftController::OnDisable() {
  // Routines stop first, so none of them can act on the objects released below.
  StopAllRoutines();
  pathTween_.Kill();
  pulseTween_.Kill();
  platform::KillTweens(transform());
  if (GameObject* body = model.Get())
    platform::KillTweens(body->transform());
  isActive = false;
  if (GameObject* r = reticle.Get()) {
    platform::KillTweens(*r);
    platform::Destroy(r);
  }
  // Emptied so that the next run starts without a reticle, which a custom strike would not
  // replace.
  reticle = {};
  // The arrow goes with the aircraft whatever ended the strike (no target included); it was
  // made for this run, so it is removed rather than left hidden on the canvas.
  if (GameObject* arrow = friendlyArrow.Get())
    platform::Destroy(arrow);
  friendlyArrow = {};
  if (customTarget) {
    // The marker is hidden, not destroyed, and its handle is kept, unlike the reticle and arrow
    // that this run created.
    if (GameObject* marker = customTargetMarker.Get())
      marker->SetActive(false);
  }
  target = {};
}

}  // namespace kestrel
