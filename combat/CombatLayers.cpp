#include "combat/CombatLayers.h"

#include "platform/core/LayerNames.h"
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
  // Units walk their paths as kinematic bodies: two of them never push each other, and a crowd
  // of overlapping units would otherwise fill every physics step with unit-against-unit pairs.
  // (Area damage finds them with overlap queries, which the matrix does not filter.)
  platform::Physics::IgnoreLayerCollision(kGroundUnitLayer, kGroundUnitLayer);
  platform::Physics::IgnoreLayerCollision(kGroundUnitLayer, kFlyingUnitLayer);
  platform::Physics::IgnoreLayerCollision(kFlyingUnitLayer, kFlyingUnitLayer);
}

}  // namespace kestrel

namespace kestrel {

void NameCombatLayers() {
  using platform::LayerNames;
  LayerNames::Set(kDefaultLayer, "Default");
  LayerNames::Set(kGroundUnitLayer, "Enemy");
  LayerNames::Set(kPlayerProjectileLayer, "PlayerProjectile");
  LayerNames::Set(kEnemyProjectileLayer, "EnemyProjectile");
  LayerNames::Set(kIronLayer, "Iron");
  LayerNames::Set(kSeekingMissileLayer, "SeekingMissile");
  LayerNames::Set(kWreckLayer, "Wreck");
  LayerNames::Set(kFlyingUnitLayer, "FlyingEnemy");
  LayerNames::Set(kFriendlyZoneLayer, "FriendlyZone");
}

}  // namespace kestrel
