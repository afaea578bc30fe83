#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace kestrel::platform {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, as seen by the component receiving it: the normal points from the
// other collider towards this one; separation is negative while the shapes overlap.
struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A contact between two solid colliders, as seen from one side. The pointers name the other
// side and are valid during the callback only (keep a Handle to hold on to them).
//
// relativeVelocity is the other body's velocity minus this body's velocity at the contact,
// taken before the step's contact response: for a ball falling onto the ground, the ball sees
// an upward relativeVelocity as large as its falling speed. impulse is the total impulse the
// step applied to this side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its body, or nullptr for a static collider
  GameObject* gameObject = nullptr;  // the other body's object, else the other collider's
  Transform* transform = nullptr;    // transform of gameObject
  Collider* thisCollider = nullptr;
  std::vector<ContactPoint> contacts;
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 impulse{0.0f};

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

}  // namespace kestrel::platform
