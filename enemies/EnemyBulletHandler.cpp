/*
 * Brings a bullet's trigger and solid contacts into one check, which damages the friendly unit
 * through the level at most once per bullet, while that unit still has health.
 */
#include "enemies/EnemyBulletHandler.h"

#include "combat/LevelHandler.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace kestrel {

bool IsFriendlyObject(const platform::GameObject* object) {
  // Starts at the object itself and climbs, so touching a child of the tagged object counts too;
  // null gives false.
  for (const platform::Transform* t = object != nullptr ? &object->transform() : nullptr;
       t != nullptr; t = t->parent()) {
    if (t->gameObject().CompareTag("Friendly"))
      return true;
  }
  return false;
}

void EnemyBulletHandler::Touch(platform::GameObject* other) {
  if (!IsFriendlyObject(other))
    return;
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr || done || !(level->friendlyCurrentHp > 0.0f))
    return;
  // Set only once a hit counts, so touching something else first does not use up the bullet.
  done = true;
  level->DamageFriendly(damage);
}

void EnemyBulletHandler::OnTriggerEnter(platform::Collider& other) {
  Touch(&other.gameObject());
}

void EnemyBulletHandler::OnCollisionEnter(const platform::Collision& collision) {
  Touch(collision.collider != nullptr ? &collision.collider->gameObject() : collision.gameObject);
}

}  // namespace kestrel
