/*
 * Turns a physics contact into damage on an Enemy, an impact effect and the end of the bullet. A
 * trigger contact that the tag filter rejects is ignored and the bullet flies on. A solid
 * collision spends the bullet whatever it met, but a rejected object takes no damage.
 */
#include "enemies/HelicopterBullet.h"

#include "enemies/Enemy.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace kestrel {

void HelicopterBullet::Impact() {
  if (impactEffectTemplate.empty())
    return;
  if (platform::GameObject* fx = platform::Instantiate(
          impactEffectTemplate.name, transform().position(), glm::quat(1, 0, 0, 0)))
    platform::Destroy(fx, impactEffectLifetime);
}

void HelicopterBullet::OnTriggerEnter(platform::Collider& other) {
  if (other.isTrigger())
    return;
  platform::GameObject& object = other.gameObject();
  if (!hitAnything && !object.CompareTag(enemyTag))
    return;
  if (Enemy* enemy = object.GetComponent<Enemy>())
    enemy->SetHP(damage, true);
  Impact();
  platform::Destroy(&gameObject());
}

void HelicopterBullet::OnCollisionEnter(const platform::Collision& collision) {
  platform::GameObject* object =
      collision.collider != nullptr ? &collision.collider->gameObject() : collision.gameObject;
  if (!hitAnything && (object == nullptr || !object->CompareTag(enemyTag))) {
    Impact();
    // Switching off is enough here, since a bullet from HelicopterCombat::TryFire is already due
    // for removal after bulletLifetime.
    gameObject().SetActive(false);
    return;
  }
  if (object != nullptr) {
    if (Enemy* enemy = object->GetComponent<Enemy>())
      enemy->SetHP(damage, true);
  }
  Impact();
  gameObject().SetActive(false);
}

}  // namespace kestrel
