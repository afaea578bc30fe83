/*
 * Feeds three kinds of contact into one check, which sets off a single effect and removes this
 * object once it meets a tagged unit of type TruckSSMS.
 */
#include "enemies/HiddenSSMS.h"

#include "enemies/Enemy.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace kestrel {

void HiddenSSMS::Touch(platform::GameObject* other) {
  if (done || other == nullptr)
    return;
  Enemy* unit = other->GetComponentInParent<Enemy>();
  if (unit == nullptr || !unit->CompareTag("Enemy") || unit->enemyType != EnemyType::TruckSSMS)
    return;
  // Set before the removal so that a further contact cannot set off a second effect.
  done = true;
  if (!StartExplosion.empty())
    platform::Instantiate(StartExplosion.name, transform().position(), glm::quat(1, 0, 0, 0));
  platform::Destroy(&gameObject());
}

void HiddenSSMS::OnTriggerEnter(platform::Collider& other) {
  Touch(&other.gameObject());
}
// Gives an overlap that was refused on entry another try while it lasts.
void HiddenSSMS::OnTriggerStay(platform::Collider& other) {
  Touch(&other.gameObject());
}
void HiddenSSMS::OnCollisionEnter(const platform::Collision& collision) {
  Touch(collision.gameObject);
}

}  // namespace kestrel
