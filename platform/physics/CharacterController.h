#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/physics/Collider.h"

namespace kestrel::platform {

enum class CollisionFlags : uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
  return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) != 0;
}

// An upright capsule moved by Move: it slides along what it hits, climbs slopes up to
// slopeLimit and steps up ledges up to stepOffset, and is never pushed by bodies. It needs no
// Rigidbody; it counts as a kinematic body for triggers and blocks dynamic bodies.
class CharacterController : public Collider {
 public:
  CharacterController() : Collider(detail::ShapeKind::Character) {}

  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  float minMoveDistance = 0.001f;

  // Moves by `motion` (world units) at once and returns where it was blocked.
  CollisionFlags Move(const glm::vec3& motion);
  // Moves at `speed` (units per second, y ignored) for this frame with gravity; returns
  // isGrounded.
  bool SimpleMove(const glm::vec3& speed);
  bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return flags_; }
  // The last move's displacement over its time step.
  glm::vec3 velocity() const { return velocity_; }

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  CollisionFlags flags_ = CollisionFlags::None;
  glm::vec3 velocity_{0.0f};
  float fallSpeed_ = 0.0f;  // SimpleMove's gravity
};

}  // namespace kestrel::platform
