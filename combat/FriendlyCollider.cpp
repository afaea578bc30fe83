#include "combat/FriendlyCollider.h"

#include "combat/WaveUnit.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace kestrel {

void FriendlyCollider::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& object = other.gameObject();
  if (object.CompareTag("ground"))
    return;
  // A unit's collider may sit on one of its children; the unit is what enters.
  if (WaveUnit* unit = object.GetComponentInParent<WaveUnit>()) {
    if (unit->unitType() == EnemyType::TruckFuel) {
      gameObject().SetActive(false);
      return;
    }
    // Removed without dying: its wave must not wait for a kill that can no longer happen.
    unit->LeaveWithoutDying();
    platform::Destroy(&unit->gameObject());
    return;
  }
  if (object.CompareTag("SSMS"))
    return;
  platform::Destroy(&object);
}

}  // namespace kestrel
