#pragma once

namespace kestrel {

// The physics layers the fight's templates use, and which of them meet.
// (The player's projectiles are on 9 and iron surfaces on 12, as the weapon templates have them.)
inline constexpr int kDefaultLayer = 0;
inline constexpr int kGroundUnitLayer = 8;
inline constexpr int kPlayerProjectileLayer = 9;
inline constexpr int kEnemyProjectileLayer = 10;
inline constexpr int kIronLayer = 12;
inline constexpr int kSeekingMissileLayer = 13;
inline constexpr int kWreckLayer = 15;
inline constexpr int kFlyingUnitLayer = 16;
inline constexpr int kFriendlyZoneLayer = 17;

// The friendly unit's trigger zone removes whatever enters it, so bullets must pass it to
// reach the unit itself; seeking missiles (their own layer) do meet it, and explode on it.
// Enemy bullets meet nothing but the friendly unit and the scenery.
void ApplyCombatCollisionMatrix();

// Gives the layers above their content names ("layer": "Enemy"): "Default" 0, "Enemy" 8,
// "PlayerProjectile" 9, "EnemyProjectile" 10, "Iron" 12, "SeekingMissile" 13, "Wreck" 15,
// "FlyingEnemy" 16, "FriendlyZone" 17.
void NameCombatLayers();

}  // namespace kestrel
