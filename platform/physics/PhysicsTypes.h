#pragma once

#include <cstdint>

namespace kestrel::platform {

// How AddForce and friends treat their argument.
//   Force:          newtons, spread over the next fixed step (uses the mass)
//   Acceleration:   units/s², spread over the next fixed step (ignores the mass)
//   Impulse:        newton-seconds, applied at once (uses the mass)
//   VelocityChange: units/s, applied at once (ignores the mass)
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Per-axis locks of a rigid body, in world axes. Combine with |.
enum class RigidbodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = ((1u << 1) | (1u << 2) | (1u << 3)) | ((1u << 4) | (1u << 5) | (1u << 6)),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) == static_cast<uint32_t>(flag);
}

// Discrete tests overlaps at the end of each step; the continuous modes sweep the body along
// its motion so that a fast body cannot tunnel through thin static or slow geometry.
enum class CollisionDetectionMode {
  Discrete,
  Continuous,
  ContinuousDynamic,
  ContinuousSpeculative
};

// Kept for the renderer: how a body's drawn pose is smoothed between fixed steps.
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

// Whether a query reports trigger colliders. UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Layer masks are 32-bit sets of layers 0..31.
inline constexpr int32_t kAllLayers = -1;
inline constexpr int32_t LayerBit(int layer) {
  return static_cast<int32_t>(1u << static_cast<uint32_t>(layer));
}
// Whether `mask` holds `layer`; a layer outside 0..31 is in no mask.
inline constexpr bool LayerInMask(int32_t mask, int layer) {
  return layer >= 0 && layer < 32 && (static_cast<uint32_t>(mask) & (1u << layer)) != 0;
}

// Friction and bounce of a collider's surface. Where two surfaces touch, frictions are
// averaged and the larger bounciness wins.
struct PhysicsMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
};

}  // namespace kestrel::platform
