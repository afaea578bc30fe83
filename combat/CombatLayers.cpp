#include "combat/CombatLayers.h"

#include "platform/physics/Physics.h"

namespace kestrel {

void ApplyCombatCollisionMatrix() {
  platform::Physics::IgnoreLayerCollision(kFriendlyZoneLayer, kEnemyProjectileLayer);
  platform::Physics::IgnoreLayerCollision(kFriendlyZoneLayer, kPlayerProjectileLayer);
}

}  // namespace kestrel
