/*
 * Flies a pooled shot, turns its first contact into a blast and books its return. Awake finds the
 * body and collider, OnEnable resets the state for each use, and SetInfos supplies direction,
 * speed and shot id. FixedUpdate recomputes the velocity from the time since spawnTime until a
 * collision sets stop. OnCollisionEnter calls Explode, which plays effects, applies area damage
 * and disables the physics parts. These paths share hasExploded: it limits a use to one blast and
 * keeps FinishTheMissile quiet after an impact.
 */
#include "weapons/BulletHandler.h"

#include <bit>
#include <cstdint>

#include "combat/LevelHandler.h"
#include "combat/PoolManager.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/AreaDamage.h"
#include "weapons/DroneWeaponsController.h"
#include "weapons/MissileManager.h"
#include "weapons/ProjectileFlight.h"

namespace kestrel {

using platform::GameObject;
using platform::Random;
using platform::Time;

namespace {

// Positive zero in every component, bit for bit: what setting a zero velocity would store.
bool IsExactlyZero(const glm::vec3& v) {
  // Comparing bits tells -0.0 from 0.0: the sign bit of -0.0 survives the OR, so such a vector
  // counts as nonzero and is written once more.
  return (std::bit_cast<uint32_t>(v.x) | std::bit_cast<uint32_t>(v.y) |
          std::bit_cast<uint32_t>(v.z)) == 0;
}

// An effect from the pool (a new object when the scene has no pool), returned after `life`.
GameObject* SpawnEffect(const platform::TemplateRef& effect, const glm::vec3& position,
                        float life) {
  if (effect.empty())
    return nullptr;
  if (PoolManager* pool = PoolManager::Instance()) {
    GameObject* fx = pool->Get(effect, position, glm::quat(1, 0, 0, 0));
    if (fx != nullptr)
      pool->ReturnAfter(fx, life);
    return fx;
  }
  return nullptr;
}

}  // namespace

void BulletHandler::Awake() {
  rb = GetComponent<platform::Rigidbody>();
  collider = GetComponent<platform::BoxCollider>();
}

void BulletHandler::OnEnable() {
  hasExploded = false;
  stop = false;
  spawnTime = Time::time();
  if (GameObject* body = bullet.Get())
    body->SetActive(true);
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetConstraints(platform::RigidbodyConstraints::None);
    body->SetEnabled(true);
    // A shot that came back without a hit never passed through the reset in Explode, so its last
    // flight velocity and spin are cleared here.
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
  }
  if (platform::BoxCollider* box = collider.Get())
    box->SetEnabled(true);
  // The first enable skips the effect because Start plays it. Start does not run again on reuse,
  // so later enables play it from here.
  if (initialized)
    SpawnFireEffect();
  initialized = true;
  NewPhases();
}

void BulletHandler::Start() {
  TakeDamageValue();
  SpawnFireEffect();
}

// A projectile keeps the damage that applied when it was first created, also across reuse.
void BulletHandler::TakeDamageValue() {
  // OnEnable leaves this flag alone, so bonuses added to maxDamage afterwards survive reuse. It is
  // set even when there is no level, in which case maxDamage keeps the value it had.
  if (damageTaken_)
    return;
  damageTaken_ = true;
  if (LevelHandler* level = LevelHandler::instance()) {
    maxDamage = missile ? level->mediumGunDamage : level->smallGunDamage;
  }
}

void BulletHandler::SpawnFireEffect() {
  if (!fireSFX.empty() && PoolManager::Instance() != nullptr)
    SpawnEffect(fireSFX, transform().position(), sfxLifetime);
}

// Draws new start angles in radians over one full turn, so shots fired together don't corkscrew in
// step. An offset whose random flag is off keeps its set value.
void BulletHandler::NewPhases() {
  const float twoPi = 2.0f * platform::kPi;
  if (randomPhase)
    spiralPhaseOffset = Random::Shared().Range(0.0f, twoPi);
  if (randomWavePhase)
    wavePhaseOffset = Random::Shared().Range(0.0f, twoPi);
}

void BulletHandler::SetInfos(const glm::vec3& TargetDirection, float Speed,
                             const glm::vec3& offset) {
  if (LevelHandler* level = LevelHandler::instance())
    id = missile ? level->mediumGun : level->smallGun;
  // A zero direction stays zero here, and FixedUpdate then falls back to the direction the object
  // faces.
  target = platform::NormalizedOrZero(TargetDirection);
  speed = Speed;
  // The corkscrew is a function of time since this moment, so its clock restarts at launch rather
  // than at the enable.
  spawnTime = Time::time();
  scatterOffset = offset;
  NewPhases();
}

void BulletHandler::FixedUpdate() {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    return;
  if (stop) {
    // An exploded shot waits seconds for the pool with its body out of the simulation (see
    // Explode) and held still; on nearly every step the velocity is already exactly zero, and
    // setting it again would change nothing.
    if (!IsExactlyZero(body->velocity()))
      body->SetVelocity(glm::vec3(0.0f));
    return;
  }
  const glm::vec3 position = transform().position();
  if (GameObject* tracked = trackingTarget.Get()) {
    const glm::vec3 desired =
        platform::NormalizedOrZero(tracked->transform().position() + scatterOffset - position);
    // Homing turns the course by a fraction per step: strength 5 with a 0.02 s step blends in 10%
    // of the desired direction. The blend of two unit vectors is shorter than 1, which is why
    // target is normalized again before each use.
    target = platform::Lerp(platform::NormalizedOrZero(target), desired,
                            platform::Clamp01(trackingStrength * Time::fixedDeltaTime()));
  }
  // A squared length of 0.001 or less has no dependable direction; it occurs with a zero launch
  // direction or when the blend of opposite directions cancels out.
  const glm::vec3 forward =
      glm::dot(target, target) > 0.001f ? glm::normalize(target) : transform().forward();
  CorkscrewParams p;
  p.speed = speed;
  p.spiralRadius = spiralRadius;
  p.angularSpeed = angularSpeed;
  p.radiusGrowth = radiusGrowth;
  p.waveAmplitude = waveAmplitude;
  p.waveFrequency = waveFrequency;
  p.spiralPhaseOffset = spiralPhaseOffset;
  p.wavePhaseOffset = wavePhaseOffset;
  const glm::vec3 velocity =
      CorkscrewVelocity(frames_.For(forward, waveDirection), Time::time() - spawnTime, p);
  body->SetVelocity(velocity);
  // The nose follows the actual corkscrew velocity, not the straight course. Near zero speed there
  // is no direction to look along, so the last rotation stays.
  if (glm::dot(velocity, velocity) > 0.001f)
    body->SetRotation(platform::LookRotation(velocity));
}

void BulletHandler::OnCollisionEnter(const platform::Collision& collision) {
  // Set before the early return below, so that a repeated contact also leaves the shot halted and
  // its model hidden.
  stop = true;
  if (GameObject* body = bullet.Get())
    body->SetActive(false);
  if (applyDamageOnce && hasExploded)
    return;
  GameObject* other = collision.gameObject;
  const glm::vec3 point =
      collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position();
  // The last argument only switches off knock-back: anything not tagged Enemy, or no object at
  // all, still gets the full explosion and its area damage.
  Explode(point, other, other == nullptr || !other->CompareTag("Enemy"));
  const float delay = missile ? 15.0f : 6.0f;
  if (PoolManager* pool = PoolManager::Instance())
    pool->ReturnAfter(&gameObject(), delay);
  else
    platform::Destroy(&gameObject(), delay);
}

void BulletHandler::Explode(const glm::vec3& point, GameObject* collidedObj, bool doNotExplode) {
  if (hasExploded)
    return;
  // Set before any effect or damage, so a nested or later call ends at the check above. It also
  // stops the air burst when the pool takes the shot back.
  hasExploded = true;
  // A contact can come before Start has run; without this call such a blast would use a maxDamage
  // not yet taken from the level.
  TakeDamageValue();
  const glm::vec3 own = transform().position();

  if (collidedObj != nullptr) {
    const bool iron = collidedObj->layer() == kIronLayer;
    if (!iron && !destroySFX.empty())
      SpawnEffect(destroySFX, own, sfxLifetime);
    else if (iron && !ironDestroySFX.empty())
      SpawnEffect(ironDestroySFX, own, sfxLifetime);
  }

  if (!bulletEffects.empty() && collidedObj != nullptr) {
    const int n = static_cast<int>(bulletEffects.size());
    int index;
    // Rockets draw from the whole list. For bullets the list is split: water hits start at index 5
    // and other hits leave out the last two entries. With 8 effects the bounds passed are 5 and 8
    // for water, 0 and 6 otherwise.
    if (missile)
      index = Random::Shared().Range(0, n);
    else if (collidedObj->CompareTag("Water"))
      index = Random::Shared().Range(5, n);
    else
      index = Random::Shared().Range(0, n - 2);
    // A list shorter than the water range expects would index past its end.
    index = platform::Clamp(index, 0, n - 1);
    GameObject* fx = SpawnEffect(bulletEffects[static_cast<size_t>(index)],
                                 point + glm::vec3(0, 0.1f, 0), sfxLifetime);
    if (fx != nullptr && !collidedObj->CompareTag("ground")) {
      if (MissileManager* parts = fx->GetComponent<MissileManager>())
        parts->DontShowSubParticles();
    }
    if (MissileManager* parts = GetComponent<MissileManager>())
      parts->DontShowSubParticles();
  }

  AreaDamage explosion;
  explosion.point = point;
  explosion.radius = radius;
  explosion.maxDamage = maxDamage;
  explosion.falloffCurve = &falloffCurve;
  explosion.damageLayer = damageLayer;
  explosion.extraVehiclesDamage = extraVehiclesDamage;
  explosion.extraWheelVehiclesDamage = extraWheelVehiclesDamage;
  explosion.extraTrackedVehiclesDamage = extraTrackedVehiclesDamage;
  explosion.knockBack = !doNotExplode;
  explosion.explosionForce = explosionForce;
  explosion.upwardsModifier = upwardsModifier;
  explosion.weaponType = weaponType();
  explosion.idPrefix = idPrefix();
  explosion.shotId = id;
  const AreaDamageResult result = ApplyAreaDamage(explosion);
  // One blast records one hit, however many objects it damaged.
  if (result.damaged > 0) {
    if (DroneWeaponsController* weapons = DroneWeaponsController::instance())
      weapons->RecordHit(weaponType());
  }

  // The spent shot waits seconds for its pool where it hit: its body leaves the simulation
  // until the pool hands the shot out again (see OnEnable).
  if (platform::BoxCollider* box = collider.Get())
    box->SetEnabled(false);
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetEnabled(false);
  }
}

void BulletHandler::FinishTheMissile() {
  if (hasExploded || bulletEffects.empty())
    return;
  // There is no surface in the air, so the burst draws from the whole list for bullets too,
  // without the water split used in Explode. The index is used unclamped, which relies on the
  // upper bound being exclusive.
  const int index = Random::Shared().Range(0, static_cast<int>(bulletEffects.size()));
  SpawnEffect(bulletEffects[static_cast<size_t>(index)], transform().position(), sfxLifetime);
}

}  // namespace kestrel
