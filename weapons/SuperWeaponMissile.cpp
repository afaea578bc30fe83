/*
 * Flies a missile's rigidbody along a unit heading, bends that heading towards a tracked object
 * each physics step, and turns a contact into a single blast. SetInfos supplies heading, speed and
 * scatter, Start caches the body, and FixedUpdate writes velocity and rotation until stop is set.
 * OnCollisionEnter sets stop and hands the contact point to Explode, where hasExploded lets the
 * blast happen once.
 */
#include "weapons/SuperWeaponMissile.h"

#include "combat/PoolManager.h"
#include "platform/base/Easing.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/AreaDamage.h"

namespace kestrel {

using platform::GameObject;

namespace {

// An effect that clears itself away: from the pool when the scene has one.
void SpawnEffect(const platform::TemplateRef& effect, const glm::vec3& at, float life) {
  if (effect.empty())
    return;
  // When a pool exists it is the sole source: if Get returns null the effect is skipped, with no
  // fall back to Instantiate.
  if (PoolManager* pool = PoolManager::Instance()) {
    if (GameObject* fx = pool->Get(effect, at, glm::quat(1, 0, 0, 0)))
      pool->ReturnAfter(fx, life);
    return;
  }
  if (GameObject* fx = platform::Instantiate(effect.name, at, glm::quat(1, 0, 0, 0)))
    platform::Destroy(fx, life);
}

}  // namespace

void SuperWeaponMissile::SetInfos(const glm::vec3& TargetDirection, float Speed,
                                  const glm::vec3& scatter) {
  // A zero direction stays zero, and FixedUpdate then flies along the body's own forward axis.
  target = platform::NormalizedOrZero(TargetDirection);
  speed = Speed;
  scatterOffset = scatter;
}

void SuperWeaponMissile::Start() {
  rb = platform::Handle<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
  if (collider.Get() == nullptr)
    collider = platform::Handle<platform::Collider>(GetComponent<platform::Collider>());
  SpawnEffect(fireSFX, transform().position(), effectLifetime);
}

void SuperWeaponMissile::FixedUpdate() {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    return;
  if (stop) {
    body->SetVelocity(glm::vec3(0.0f));
    return;
  }
  // The steering ease restarts from the present heading every step, so each step covers the
  // first step's share of an OutBack ease lasting 1 / trackingStrength seconds.
  if (const GameObject* aim = targetPos.Get()) {
    const glm::vec3 wanted =
        platform::NormalizedOrZero(aim->transform().position() + scatterOffset - body->position());
    // Strength 5 gives 0.2 s, so a 0.02 s step has t = 0.1; the usual OutBack formula with
    // overshoot 1.2 then turns about 37% of the way. Zero or negative strength gives t = 1, a full
    // turn in one step.
    const float duration = trackingStrength > 0.0f ? 1.0f / trackingStrength : 0.0f;
    const float t =
        duration > 0.0f ? platform::Clamp01(platform::Time::fixedDeltaTime() / duration) : 1.0f;
    const float e = platform::EaseValue(platform::Ease::OutBack, t, overshootAmount);
    target = platform::NormalizedOrZero(target + (wanted - target) * e);
  }
  const glm::vec3 direction = glm::dot(target, target) > 0.001f
                                  ? glm::normalize(target)
                                  : body->rotation() * glm::vec3(0, 0, 1);
  const glm::vec3 velocity = direction * speed;
  body->SetVelocity(velocity);
  // At speed 0 there is no direction to look along, so the old rotation stays.
  if (glm::dot(velocity, velocity) > 0.001f)
    body->SetRotation(platform::LookRotation(velocity));
}

void SuperWeaponMissile::OnCollisionEnter(const platform::Collision& collision) {
  stop = true;
  if (!hasExploded)
    Explode(collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position());
}

void SuperWeaponMissile::Explode(const glm::vec3& point) {
  if (hasExploded)
    return;
  // Set before the callbacks run, so one that calls Explode again returns at once.
  hasExploded = true;
  stop = true;
  for (const std::function<void()>& callback : onExplode) {
    if (callback)
      callback();
  }
  SpawnEffect(destroySFX, transform().position(), effectLifetime);
  if (!explode.empty()) {
    if (GameObject* fx = platform::Instantiate(explode.name, point + glm::vec3(0.0f, 0.1f, 0.0f),
                                               glm::quat(1, 0, 0, 0)))
      platform::Destroy(fx, 5.0f);
  }
  // Gone just after the blast, with or without an explosion to show.
  platform::Destroy(&gameObject(), 0.1f);
  SupportBlast blast;
  blast.point = point;
  blast.radius = radius;
  blast.maxDamage = maxDamage;
  // A pointer to this missile's own curve: the delayed Destroy above keeps it alive during the
  // call.
  blast.falloffCurve = &falloffCurve;
  blast.damageLayer = damageLayer;
  blast.explosionForce = explosionForce;
  blast.upwardsModifier = upwardsModifier;
  blast.impulseOnEnemies = true;
  blast.ownBody = rb.Get();
  ApplySupportBlast(blast);
}

}  // namespace kestrel
