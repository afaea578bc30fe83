#include "combat/CombatLayers.h"

#include "platform/physics/Physics.h"

namespace kestrel {

void ApplyCombatCollisionMatrix() {
  platform::Physics::IgnoreLayerCollision(kFriendlyZoneLayer, kEnemyProjectileLayer);
  platform::Physics::IgnoreLayerCollision(kFriendlyZoneLayer, kPlayerProjectileLayer);
  // Enemy bullets only ever act on the friendly unit; letting the physics pair them with the
  // crowd of units they are fired from (and with each other) is pure cost.
  platform::Physics::IgnoreLayerCollision(kEnemyProjectileLayer, kGroundUnitLayer);
  platform::Physics::IgnoreLayerCollision(kEnemyProjectileLayer, kFlyingUnitLayer);
  platform::Physics::IgnoreLayerCollision(kEnemyProjectileLayer, kEnemyProjectileLayer);
}

}  // namespace kestrel
