/*
 * Turns a projectile entering the trigger into damage on the linked enemy. Direct hits are charged
 * here, with effects, and switch the projectile off. Explosive ones are either charged here from
 * their laser control or handed a made-up collision so that their own impact code runs. Both ways
 * of charging go through Damage, which reports kills.
 */
#include "weapons/SendHelicopterDamage.h"

#include "combat/PoolManager.h"
#include "enemies/Enemy.h"
#include "missions/MissionHandler.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "weapons/BulletHandler.h"
#include "weapons/FireLaserControl.h"

namespace kestrel {

using platform::GameObject;

namespace {

constexpr int kExplosiveImpactLayer = 17;

void SpawnFor(const platform::TemplateRef& effect, const glm::vec3& at, float life) {
  if (effect.empty())
    return;
  // A pooled effect has to go back to the pool, while one made directly is destroyed. If the pool
  // supplies nothing, no effect is shown.
  if (PoolManager* pool = PoolManager::Instance()) {
    if (GameObject* fx = pool->Get(effect, at, glm::quat(1, 0, 0, 0)))
      pool->ReturnAfter(fx, life);
    return;
  }
  if (GameObject* fx = platform::Instantiate(effect.name, at, glm::quat(1, 0, 0, 0)))
    platform::Destroy(fx, life);
}

// Damages the unit and reports the kill once: only the hit that takes it from alive to dead.
void Damage(Enemy& e, float amount, int weaponType, const std::string& id) {
  // Read before SetHP changes it. A hit taking hp from 30 to 0 is reported with 30; a further hit
  // starts at 0 and is not.
  const float hpBefore = e.hp;
  e.SetHP(amount, true);
  if (hpBefore > 0.0f && e.hp <= 0.0f) {
    if (MissionHandler* missions = MissionHandler::Instance())
      missions->RegisterKill(weaponType, e.enemyType, hpBefore, id);
  }
}

}  // namespace

void SendHelicopterDamage::Awake() {
  if (enemy.Get() == nullptr)
    enemy = platform::Handle<Enemy>(GetComponentInParent<Enemy>());
}

void SendHelicopterDamage::OnTriggerEnter(platform::Collider& other) {
  Enemy* e = enemy.Get();
  GameObject& projectile = other.gameObject();
  if (e == nullptr)
    return;
  const glm::vec3 zone = transform().position();
  // The size check guards against a shortened tag list. A tagged object without a BulletHandler
  // falls through to the second branch.
  auto* direct = tags.size() > 0 && projectile.CompareTag(tags[0])
                     ? projectile.GetComponent<BulletHandler>()
                     : nullptr;
  if (direct != nullptr) {
    BulletHandler* shot = direct;
    platform::LogDebug("other name : " + projectile.name() + " ");
    SpawnFor(e->destroySfx, zone, effectLifetime);
    // The helicopter bonus counts only when the unit is flagged as one: 40 plus 10 gives 50,
    // otherwise 40.
    const float damage = shot->maxDamage + (e->helicopter ? shot->extraHelicopterDamage : 0.0f);
    Damage(*e, damage, shot->weaponType(),
           std::string(1, shot->idPrefix()) + std::to_string(shot->id));
    SpawnFor(bulletCollideEffect, other.ClosestPoint(projectile.transform().position()),
             effectLifetime);
    projectile.SetActive(false);
  } else if (tags.size() > 1 && projectile.CompareTag(tags[1])) {
    platform::LogDebug("other name : " + projectile.name() + " ");
    if (auto* hellfire = projectile.GetComponent<FireLaserControl>())
      Damage(*e, hellfire->maxDamage, MissionHandler::kHeavyWeapon,
             "H" + std::to_string(hellfire->id));
    auto* shot = projectile.GetComponent<BulletHandler>();
    if (shot != nullptr && projectile.layer() == kExplosiveImpactLayer) {
      // A trigger supplies no contact data, so the zone is named as the object struck, with one
      // contact point.
      platform::Collision hit;
      hit.gameObject = &gameObject();
      hit.contacts.push_back({other.ClosestPoint(projectile.transform().position())});
      shot->OnCollisionEnter(hit);
    }
  }
}

}  // namespace kestrel
