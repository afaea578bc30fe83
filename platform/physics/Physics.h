#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/Ray.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RaycastHit.h"

namespace kestrel::platform {

class Collider;

// Scene queries and global settings of the simulation. Queries see the colliders as the last
// fixed step left them (plus colliders added since); call SyncTransforms to make them see
// transforms moved since then. A query without a running physics world finds nothing.
//
// Every query takes a layer mask (default all layers) and a trigger option (default
// UseGlobal, that is queriesHitTriggers()). Directions need not be normalised; a zero
// direction finds nothing. Rays starting inside a collider do not hit that collider.
struct Physics {
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Settings of the running engine, changed only while one runs; they last for its run or until
  // ResetSettings, and the next engine starts from the defaults.
  static glm::vec3 gravity();  // default (0, -9.81, 0)
  static void SetGravity(const glm::vec3& g);
  static bool queriesHitTriggers();  // default true
  static void SetQueriesHitTriggers(bool hit);
  // When true, every query first syncs moved transforms (slower; default false).
  static bool autoSyncTransforms();
  static void SetAutoSyncTransforms(bool sync);
  // The collision matrix: colliders on layers a and b neither collide nor report contacts.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static void ResetSettings();

  // Applies transforms moved since the last step to the simulation.
  static void SyncTransforms();

  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction,
                      float maxDistance = kInfinity, int32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, int32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int32_t layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray once (its nearest hit), nearest first.
  static std::vector<RaycastHit> RaycastAll(
      const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
      int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = kInfinity, int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The segment from start to end.
  static bool Linecast(const glm::vec3& start, const glm::vec3& end, int32_t layerMask = kAllLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                       int32_t layerMask = kAllLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // A sphere swept along the direction; hit.distance is how far the sphere's centre moved and
  // hit.point where it touched. Colliders already overlapping the start sphere are not hit.
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance = kInfinity,
                         int32_t layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool SphereCast(const Ray& ray, float radius, RaycastHit& hit,
                         float maxDistance = kInfinity, int32_t layerMask = kAllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> SphereCastAll(
      const glm::vec3& origin, float radius, const glm::vec3& direction,
      float maxDistance = kInfinity, int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Colliders touching or inside the sphere, in no promised order. Wheel colliders are not
  // reported.
  static std::vector<Collider*> OverlapSphere(
      const glm::vec3& center, float radius, int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same into a caller's vector (cleared first); returns the count.
  static int OverlapSphereNonAlloc(
      const glm::vec3& center, float radius, std::vector<Collider*>& results,
      int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const glm::vec3& center, float radius, int32_t layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<Collider*> OverlapBox(
      const glm::vec3& center, const glm::vec3& halfExtents,
      const glm::quat& orientation = glm::quat(1, 0, 0, 0), int32_t layerMask = kAllLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace kestrel::platform
