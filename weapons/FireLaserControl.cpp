/*
 * Flies the pooled hellfire through timed phases and turns its first impact into one area
 * explosion. OnEnable resets the state for each flight and registers the missile with the
 * LaserController; SetInfos then gives it direction and speed. FixedUpdate moves it from drop to
 * ignition, arc and homing, steering by laserTargetPosition. Collisions and triggers meet in
 * Impact, which hides the missile, calls Explode and books the return to the pool. hasExploded
 * ties the endings together: once it is set, neither a second explosion nor the mid-air burst of
 * FinishTheMissile can follow.
 */
#include "weapons/FireLaserControl.h"

#include "combat/LevelHandler.h"
#include "combat/PoolManager.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "weapons/AreaDamage.h"
#include "weapons/DroneWeaponsController.h"
#include "weapons/LaserController.h"
#include "weapons/MissileManager.h"

namespace kestrel {

using platform::GameObject;
using platform::Random;
using platform::Time;

namespace {

constexpr glm::vec3 kDown{0.0f, -1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Gives nullptr for an empty template, a missing pool or a pool that supplies nothing. Effects are
// not instantiated outside the pool, so a scene without one shows none.
GameObject* SpawnEffect(const platform::TemplateRef& effect, const glm::vec3& position,
                        float life) {
  if (effect.empty())
    return nullptr;
  PoolManager* pool = PoolManager::Instance();
  if (pool == nullptr)
    return nullptr;
  GameObject* fx = pool->Get(effect, position, glm::quat(1, 0, 0, 0));
  if (fx != nullptr)
    pool->ReturnAfter(fx, life);
  return fx;
}

}  // namespace

// Any of these components may be absent; the handles are tested wherever they are used, and
// without a Rigidbody FixedUpdate does nothing.
void FireLaserControl::Awake() {
  rb = platform::Handle<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
  collider = platform::Handle<platform::BoxCollider>(GetComponent<platform::BoxCollider>());
  glitch = platform::Handle<platform::ScreenEffect>(GetComponent<platform::ScreenEffect>());
}

void FireLaserControl::OnEnable() {
  currentState = MissileState::Drop;
  stateTimer = 0.0f;
  hasExploded = false;
  stop = false;
  if (GameObject* body = bullet.Get())
    body->SetActive(true);
  ShowEngine(false);
  // Undoes what the previous flight's Explode left behind: a frozen, disabled body and, further
  // down, a disabled collider. Without this a reused missile would hang still and hit nothing.
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetConstraints(platform::RigidbodyConstraints::None);
    body->SetEnabled(true);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (platform::BoxCollider* box = collider.Get())
    box->SetEnabled(true);
  // Until the designator supplies a point, the missile steers for one 100 units straight ahead of
  // its launch pose.
  laserTargetPosition = transform().position() + transform().forward() * 100.0f;
  // On the first enable Start plays the launch effect, so it is skipped here; Start does not run
  // again on reuse, and from then on this call plays it.
  if (initialized)
    SpawnFireEffect();
  initialized = true;
  // The newest hellfire is the one the laser guides.
  if (LaserController* laser = LaserController::instance()) {
    // Records only that a designator existed at this enable. It is not cleared when a newer
    // hellfire takes over the laser, so the older one goes on homing on its last
    // laserTargetPosition.
    designated_ = true;
    laser->SetMissile(this);
  } else {
    designated_ = false;
    if (isLaserGuided)
      platform::LogWarning(
          "FireLaserControl: no LaserController in the scene; the hellfire flies straight");
  }
}

void FireLaserControl::Start() {
  TakeDamageValue();
  SpawnFireEffect();
  currentState = MissileState::Drop;
  stateTimer = 0.0f;
  laserTargetPosition = transform().position() + transform().forward() * 100.0f;
}

// A hellfire keeps the damage of the level it was first fired in, also across reuse.
void FireLaserControl::TakeDamageValue() {
  if (damageTaken_)
    return;
  // Set before the level is looked up, so without a LevelHandler the template's maxDamage stays
  // and no later call replaces it.
  damageTaken_ = true;
  if (LevelHandler* level = LevelHandler::instance())
    maxDamage = level->largeGunDamage;
}

void FireLaserControl::SpawnFireEffect() {
  SpawnEffect(fireSFX, transform().position(), sfxLifetime);
}

void FireLaserControl::SetInfos(const glm::vec3& TargetDirection, float Speed) {
  // The id is the number of large rounds left after this shot, since HellFireShoot has already
  // taken the round off.
  if (LevelHandler* level = LevelHandler::instance())
    id = level->largeGun;
  target = platform::NormalizedOrZero(TargetDirection);
  speed = Speed;
}

// The ignition phase calls this on every physics step, so switching on has to stay harmless when
// repeated.
void FireLaserControl::ShowEngine(bool on) {
  if (GameObject* light = backFireLight.Get())
    light->SetActive(on);
  if (GameObject* exhaust = launcherEffect.Get())
    exhaust->SetActive(on);
  if (platform::ParticleEffect* smoke = backFireSmock.Get()) {
    if (on)
      smoke->Play();
    else
      smoke->Stop();
  }
}

void FireLaserControl::HideFlight() {
  // From here on FixedUpdate only holds the velocity at zero, until OnEnable clears the flag.
  stop = true;
  if (GameObject* body = bullet.Get())
    body->SetActive(false);
  ShowEngine(false);
}

void FireLaserControl::ReleaseDesignator() {
  if (LaserController* laser = LaserController::instance())
    laser->ReleaseMissile(this);
}

void FireLaserControl::FixedUpdate() {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    return;
  if (stop) {
    body->SetVelocity(glm::vec3(0.0f));
    return;
  }
  const float dt = Time::fixedDeltaTime();
  // The timer restarts at each change of phase, so every limit counts from the start of its own
  // phase. With the default times homing begins after about 0.3 + 0.4 + 1.2 = 1.9 seconds.
  stateTimer += dt;
  const glm::vec3 position = body->position();
  const glm::vec3 forward = body->rotation() * kForward;
  switch (currentState) {
    case MissileState::Drop:
      body->SetVelocity(kDown * dropForce);
      if (stateTimer >= dropTime) {
        currentState = MissileState::Ignition;
        stateTimer = 0.0f;
      }
      break;
    case MissileState::Ignition:
      ShowEngine(true);
      // At the drone's default hellfire speed of 50 this is 15 units per second forward and 0.5
      // down.
      body->SetVelocity(forward * speed * 0.3f + kDown * 0.5f);
      if (stateTimer >= ignitionDelay) {
        currentState = MissileState::Arc;
        stateTimer = 0.0f;
      }
      break;
    case MissileState::Arc: {
      body->AddForce(glm::vec3(0.0f, arcUpwardForce, 0.0f), platform::ForceMode::Acceleration);
      const glm::vec3 to = platform::NormalizedOrZero(laserTargetPosition - position);
      // The pull towards the marked point grows with time but stops at 0.3: halfway through the
      // arc it is 0.15. Even with the point directly behind, 0.7 - 0.3 = 0.4 of the forward
      // direction remains, so the arc cannot reverse the flight.
      const glm::vec3 w =
          platform::Lerp(forward, to, platform::Clamp01(stateTimer / arcDuration) * 0.3f);
      const glm::vec3 dir = platform::NormalizedOrZero(w);
      body->SetVelocity((glm::dot(dir, dir) > 0.0f ? dir : forward) * speed);
      if (glm::dot(w, w) > 0.001f) {
        body->SetRotation(platform::RotateTowards(body->rotation(), platform::LookRotation(w),
                                                  turningRate * 0.5f * dt));
      }
      if (stateTimer >= arcDuration) {
        currentState = MissileState::Homing;
        stateTimer = 0.0f;
      }
      break;
    }
    case MissileState::Homing:
      if (guided()) {
        const glm::vec3 to = platform::NormalizedOrZero(laserTargetPosition - position);
        if (glm::dot(to, to) > 0.0f) {
          body->SetRotation(platform::RotateTowards(body->rotation(), platform::LookRotation(to),
                                                    turningRate * dt));
        }
        // The speed follows the body's nose, not the line to the point, so turningRate limits how
        // tightly the path can bend.
        body->SetVelocity(body->rotation() * kForward * speed);
      } else {
        // The launch direction from SetInfos is a unit vector or zero; zero falls back to the
        // current forward, which keeps LookRotation from getting an empty direction.
        const glm::vec3 direction =
            glm::dot(target, target) > 0.001f ? glm::normalize(target) : forward;
        body->SetVelocity(direction * speed);
        body->SetRotation(platform::LookRotation(direction));
      }
      break;
  }
}

void FireLaserControl::OnCollisionEnter(const platform::Collision& collision) {
  // A collision may report no contacts; the missile's own position then serves as the centre of
  // the blast.
  const glm::vec3 point =
      collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
  Impact(point, collision.gameObject, missile ? 7.0f : 6.0f, true);
}

void FireLaserControl::OnTriggerEnter(platform::Collider& other) {
  Impact(other.ClosestPoint(transform().position()), &other.gameObject(), missile ? 15.0f : 6.0f,
         false);
}

void FireLaserControl::Impact(const glm::vec3& point, GameObject* other, float returnDelay,
                              bool contact) {
  // An older hellfire striking leaves the laser with the newer one still in flight.
  ReleaseDesignator();
  HideFlight();
  if (platform::ScreenEffect* effect = glitch.Get())
    effect->Play();
  // A missile may touch several colliders. Later touches stop here, so they do not book another
  // return to the pool.
  if (applyDamageOnce && hasExploded)
    return;
  // Despite its name, the last argument does not prevent the explosion: it only switches off the
  // knock-back. Hitting the ground still deals area damage, while striking an object tagged Enemy
  // also pushes units.
  Explode(point, other, other == nullptr || !other->CompareTag("Enemy"));
  if (PoolManager* pool = PoolManager::Instance())
    pool->ReturnAfter(&gameObject(), returnDelay);
  else if (contact)
    platform::Destroy(&gameObject(), returnDelay);
}

void FireLaserControl::Explode(const glm::vec3& point, GameObject* collidedObj, bool doNotExplode) {
  if (hasExploded)
    return;
  hasExploded = true;
  // Covers an impact that comes before Start has taken the level's damage.
  TakeDamageValue();
  SpawnEffect(destroySFX, transform().position(), sfxLifetime);
  if (!explodsEffects.empty() && PoolManager::Instance() != nullptr) {
    const int n = static_cast<int>(explodsEffects.size());
    // The index goes straight into the vector, so the upper bound n must be exclusive: three
    // effects give 0, 1 or 2.
    const int index = Random::Shared().Range(0, n);
    GameObject* fx = SpawnEffect(explodsEffects[static_cast<size_t>(index)],
                                 point + glm::vec3(0.0f, 0.1f, 0.0f), 8.0f);
    if (MissileManager* parts = GetComponent<MissileManager>())
      parts->DontShowSubParticles();
    // DontShowSubParticles is called on the effect unless the struck object is tagged ground; an
    // impact without an object counts as not ground.
    if (fx != nullptr && (collidedObj == nullptr || !collidedObj->CompareTag("ground"))) {
      if (MissileManager* parts = fx->GetComponent<MissileManager>())
        parts->DontShowSubParticles();
    }
  }

  AreaDamage explosion;
  explosion.point = point;
  explosion.radius = radius;
  explosion.maxDamage = maxDamage;
  // Passed as a pointer to this component's own curve, which has to stay alive while
  // ApplyAreaDamage uses it.
  explosion.falloffCurve = &falloffCurve;
  explosion.damageLayer = damageLayer;
  explosion.extraVehiclesDamage = extraVehiclesDamage;
  explosion.extraWheelVehiclesDamage = extraWheelVehiclesDamage;
  explosion.extraTrackedVehiclesDamage = extraTrackedVehiclesDamage;
  explosion.extraSoliderDamage = extraSoliderDamage;
  explosion.knockBack = !doNotExplode;
  explosion.explosionForce = explosionForce;
  explosion.upwardsModifier = upwardsModifier;
  explosion.weaponType = 3;
  explosion.idPrefix = 'H';
  explosion.shotId = id;
  const AreaDamageResult result = ApplyAreaDamage(explosion);
  // One explosion counts as one hit, however many units it damaged.
  if (result.damaged > 0) {
    if (DroneWeaponsController* weapons = DroneWeaponsController::instance())
      weapons->RecordHit(3);
  }

  // The spent hellfire waits for its pool where it struck, out of the simulation.
  if (platform::BoxCollider* box = collider.Get())
    box->SetEnabled(false);
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetConstraints(platform::RigidbodyConstraints::FreezeAll);
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetEnabled(false);
  }
}

// Runs when the pool takes the missile back. One that has exploded needs nothing more; one still
// flying gives up the laser, is hidden and shows a burst, but deals no damage.
void FireLaserControl::FinishTheMissile() {
  if (hasExploded)
    return;
  ReleaseDesignator();
  HideFlight();
  // A hellfire that hit nothing bursts in the air where its flight ended.
  if (!explodsEffects.empty()) {
    const int index = Random::Shared().Range(0, static_cast<int>(explodsEffects.size()));
    SpawnEffect(explodsEffects[static_cast<size_t>(index)], transform().position(), 5.0f);
  }
  if (MissileManager* parts = GetComponent<MissileManager>())
    parts->DontShowSubParticles();
}

}  // namespace kestrel
