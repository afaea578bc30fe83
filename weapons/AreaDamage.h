#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/base/AnimationCurve.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class Rigidbody;
}

namespace kestrel {

class Enemy;

// One explosion of any of the player's explosives. Each non-trigger collider within `radius`
// of the point is weighed by the falloff curve of distance / radius and the weighted damage is
// taken off the Enemy on that collider's own object (twice for an enemy with two colliders in
// range). The killing hit is reported to the missions with the weapon kind and the shot id.
struct AreaDamage {
  glm::vec3 point{0.0f};
  float radius = 8.0f;
  float maxDamage = 0.0f;
  const platform::AnimationCurve* falloffCurve = nullptr;  // nullptr: full damage everywhere
  int32_t damageLayer = platform::kAllLayers;
  // Added to maxDamage against enemies with these damage classes.
  float extraVehiclesDamage = 0.0f;
  float extraWheelVehiclesDamage = 0.0f;
  float extraTrackedVehiclesDamage = 0.0f;
  float extraSoliderDamage = 0.0f;
  // Knock-back impulse at the centre (scaled by the same factor); none when knockBack is off.
  bool knockBack = true;
  float explosionForce = 600.0f;
  float upwardsModifier = 0.0f;
  // Kill report: weapon kind 1 bullet, 2 rocket, 3 heavy weapon; shot id = prefix + shotId.
  int weaponType = 1;
  char idPrefix = 'B';
  int32_t shotId = 0;
};

struct AreaDamageResult {
  int damaged = 0;  // enemies that took damage (an enemy with two colliders counts twice)
  int kills = 0;
};

// Applies the explosion.
AreaDamageResult ApplyAreaDamage(const AreaDamage& explosion);

// The blast of a support missile: each enemy on a non-trigger collider within `radius` takes
// its falloff share of maxDamage and runs its own death check; no extras by damage class and no
// kill report. With a force, every other body on those colliders is pushed as well.
struct SupportBlast {
  glm::vec3 point{0.0f};
  float radius = 8.0f;
  float maxDamage = 0.0f;
  const platform::AnimationCurve* falloffCurve = nullptr;
  int32_t damageLayer = platform::kAllLayers;
  float explosionForce = 0.0f;                   // 0: no push
  const platform::Rigidbody* ownBody = nullptr;  // never pushed
  // A knock-back impulse weighed by the falloff, lifted by upwardsModifier, on enemies' bodies
  // only; otherwise the full force (a continuous one) on every body in range.
  bool impulseOnEnemies = false;
  float upwardsModifier = 0.0f;
};
void ApplySupportBlast(const SupportBlast& blast);

// The damage factor for a distance, as ApplyAreaDamage weighs it.
float AreaDamageFactor(const platform::AnimationCurve* falloff, float distance, float radius);

}  // namespace kestrel
