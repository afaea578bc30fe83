/*
 * Finds the colliders around an explosion and deals damage that depends on distance. Both entry
 * points take a DepthGuard, collect the hits through it and weigh each one with AreaDamageFactor.
 * ApplyAreaDamage adds extras by damage class, reports kills and returns counts, while
 * ApplySupportBlast only damages and optionally pushes. Since damage can destroy objects or start
 * another blast, hits are kept as handles and resolved again after damage, and each nesting level
 * has its own buffers.
 */
#include "weapons/AreaDamage.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "enemies/Enemy.h"
#include "missions/MissionHandler.h"
#include "platform/base/MathUtil.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrel {

using platform::Collider;

// A distance of 6 in a radius of 8 reads the curve at 0.75. A radius of zero or less reads it at
// 0, as if at the centre.
float AreaDamageFactor(const platform::AnimationCurve* falloff, float distance, float radius) {
  const float x = radius > 0.0f ? platform::Clamp01(distance / radius) : 0.0f;
  return falloff != nullptr ? falloff->Evaluate(x) : 1.0f;
}

namespace {

// Query buffers, one set per nesting level (a death may set off another explosion), kept
// between explosions so that an explosion in steady combat allocates nothing.
struct Scratch {
  Scratch() {
    found.reserve(64);  // room for a crowded blast from the start
    hits.reserve(64);
  }
  std::vector<Collider*> found;
  std::vector<platform::Handle<Collider>> hits;
};
// Held by pointer so that growing the vector for a nested blast leaves the outer blasts' Scratch
// references valid.
std::vector<std::unique_ptr<Scratch>> g_scratch;
size_t g_depth = 0;

// Claims a buffer set for one blast and gives it back on leaving the scope. Guards must end in
// reverse order of creation, as local variables do.
struct DepthGuard {
  Scratch& scratch;
  DepthGuard() : scratch(Acquire()) {}
  ~DepthGuard() { --g_depth; }
  static Scratch& Acquire() {
    if (g_scratch.size() <= g_depth)
      g_scratch.push_back(std::make_unique<Scratch>());
    // The outermost blast takes set 0 and raises the depth to 1, so a blast started during it
    // takes set 1.
    return *g_scratch[g_depth++];
  }
  // The solid colliders in the sphere, held by handles: damage may destroy objects or set off
  // another blast while the caller goes through them.
  const std::vector<platform::Handle<Collider>>& Overlap(const glm::vec3& point, float radius,
                                                         int32_t layers) {
    platform::Physics::OverlapSphereNonAlloc(point, radius, scratch.found, layers,
                                             platform::QueryTriggerInteraction::Ignore);
    // Clearing keeps the capacity, so later blasts reuse the memory.
    scratch.hits.clear();
    for (Collider* c : scratch.found) scratch.hits.emplace_back(c);
    return scratch.hits;
  }
};

}  // namespace

AreaDamageResult ApplyAreaDamage(const AreaDamage& e) {
  DepthGuard guard;
  const std::vector<platform::Handle<Collider>>& hits =
      guard.Overlap(e.point, e.radius, e.damageLayer);

  AreaDamageResult result;
  for (const platform::Handle<Collider>& h : hits) {
    // An earlier hit in this loop may have destroyed this collider, in which case the handle gives
    // null.
    Collider* c = h.Get();
    if (c == nullptr || c->isTrigger())
      continue;
    // Terrain is measured from its transform's position, other shapes from their point nearest the
    // blast.
    const glm::vec3 nearest = c->shapeKind() == platform::detail::ShapeKind::Terrain
                                  ? c->transform().position()
                                  : c->ClosestPoint(e.point);
    const float k = AreaDamageFactor(e.falloffCurve, glm::distance(nearest, e.point), e.radius);
    Enemy* enemy = c->gameObject().GetComponent<Enemy>();
    // Leaving here also skips the knock-back, so this kind of explosion pushes only enemies.
    if (enemy == nullptr)
      continue;
    // The extras add up when several classes apply: 100 with extras of 20 and 10 makes 130, and a
    // factor of 0.5 then deals 65.
    float damage = e.maxDamage;
    if (enemy->vehicles)
      damage += e.extraVehiclesDamage;
    if (enemy->WheelVehicles)
      damage += e.extraWheelVehiclesDamage;
    if (enemy->truckVehicles)
      damage += e.extraTrackedVehiclesDamage;
    if (enemy->soldier)
      damage += e.extraSoliderDamage;
    // Taken before the damage, so that a kill counts only when health drops from above zero; a
    // second collider of a dead enemy adds none.
    const float hpBefore = enemy->hp;
    const platform::Handle<Enemy> alive(enemy);
    enemy->SetHP(k * damage, false);
    if (k * damage > 0.0f)
      ++result.damaged;
    if (enemy->hp <= 0.0f && hpBefore > 0.0f) {
      ++result.kills;
      if (MissionHandler* missions = MissionHandler::Instance()) {
        // Sixteen bytes hold the prefix, the longest 32-bit number (11 characters) and the
        // terminator. Prefix 'R' with shot 7 gives "R7"; the view passed on is valid only during
        // the call.
        char id[16];
        const int n = std::snprintf(id, sizeof id, "%c%d", e.idPrefix, e.shotId);
        missions->RegisterKill(e.weaponType, enemy->enemyType, hpBefore,
                               std::string_view(id, static_cast<size_t>(n)));
      }
    }
    // The death check follows the kill report, and only if the enemy still exists by then.
    if (alive.Get() != nullptr && enemy->hp <= 0.0f)
      enemy->checkDie();
    if (!e.knockBack)
      continue;
    // Resolved again because the death check may have destroyed the collider.
    if (Collider* still = h.Get()) {
      if (platform::Rigidbody* body = still->attachedRigidbody()) {
        body->AddExplosionForce(k * e.explosionForce, e.point, e.radius, e.upwardsModifier,
                                platform::ForceMode::Impulse);
      }
    }
  }
  return result;
}

void ApplySupportBlast(const SupportBlast& b) {
  DepthGuard guard;
  const std::vector<platform::Handle<Collider>>& hits =
      guard.Overlap(b.point, b.radius, b.damageLayer);
  for (const platform::Handle<Collider>& h : hits) {
    Collider* c = h.Get();
    if (c == nullptr || c->isTrigger())
      continue;
    const glm::vec3 nearest = c->shapeKind() == platform::detail::ShapeKind::Terrain
                                  ? c->transform().position()
                                  : c->ClosestPoint(b.point);
    const float k = AreaDamageFactor(b.falloffCurve, glm::distance(nearest, b.point), b.radius);
    Enemy* enemy = c->gameObject().GetComponent<Enemy>();
    // The true flag leaves the death check to SetHP, so there is no checkDie call here as in
    // ApplyAreaDamage.
    if (enemy != nullptr)
      enemy->SetHP(k * b.maxDamage, true);
    // With impulseOnEnemies off, objects without an Enemy go on to be pushed too.
    if (b.explosionForce == 0.0f || (b.impulseOnEnemies && enemy == nullptr))
      continue;
    if (Collider* still = h.Get()) {
      platform::Rigidbody* body = still->attachedRigidbody();
      // Skips colliders without a body, and the body the caller named as its own.
      if (body == nullptr || body == b.ownBody)
        continue;
      if (b.impulseOnEnemies) {
        body->AddExplosionForce(k * b.explosionForce, b.point, b.radius, b.upwardsModifier,
                                platform::ForceMode::Impulse);
      } else {
        body->AddExplosionForce(b.explosionForce, b.point, b.radius);
      }
    }
  }
}

}  // namespace kestrel
