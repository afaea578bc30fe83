#pragma once

namespace kestrel {

// The physics layers the fight's templates use, and which of them meet.
inline constexpr int kGroundUnitLayer = 8;
inline constexpr int kFlyingUnitLayer = 9;
inline constexpr int kEnemyProjectileLayer = 10;
inline constexpr int kPlayerProjectileLayer = 11;
inline constexpr int kFriendlyZoneLayer = 12;
inline constexpr int kSeekingMissileLayer = 13;
inline constexpr int kWreckLayer = 15;

// The friendly unit's trigger zone removes whatever enters it, so bullets must pass it to
// reach the unit itself; seeking missiles (their own layer) do meet it, and explode on it.
// Enemy bullets meet nothing but the friendly unit and the scenery.
void ApplyCombatCollisionMatrix();

}  // namespace kestrel
