#pragma once

#include <glm/glm.hpp>

namespace kestrel::platform {

class Collider;
class Rigidbody;
class Transform;

// What a ray or sweep query struck. The pointers are valid for the current frame only.
struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  // The body's transform when the collider has a body, else the collider's own.
  Transform* transform = nullptr;
  int triangleIndex = -1;  // for mesh colliders, else -1
};

}  // namespace kestrel::platform
