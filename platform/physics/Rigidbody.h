#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {

namespace detail {
struct BodyState;
}

// Puts its object under the physics simulation. The colliders on the object and on its
// children (down to the next Rigidbody) make up its shape. A dynamic body's transform is
// written by the simulation after every fixed step; setting the transform by hand teleports the
// body. A kinematic body follows its transform (or MovePosition/MoveRotation) and pushes
// dynamic bodies without being pushed back.
//
// Drag slows the body every fixed step by v *= 1 / (1 + drag * dt) (the same for angular drag);
// drag 0 leaves the velocity alone.
class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);  // clamped to [1e-7, 1e9]
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  CollisionDetectionMode collisionDetectionMode() const { return collisionMode_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
  // Largest angular speed the body may reach, radians per second (default 7).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  // Below this kinetic energy per unit mass for a while, the body falls asleep (default 0.005).
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float threshold);

  // Centre of mass relative to the object's position, in its local axes. By default the
  // volume-weighted centre of the body's colliders; setting it fixes it there.
  glm::vec3 centerOfMass() const;
  void SetCenterOfMass(const glm::vec3& local);
  void ResetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;
  // Diagonal of the inertia tensor about the centre of mass.
  glm::vec3 inertiaTensor() const;

  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const glm::vec3& w);
  // Velocity of the body at a world point (linear plus angular part).
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;
  glm::vec3 GetRelativePointVelocity(const glm::vec3& localPoint) const;

  // The body's pose as the simulation holds it.
  glm::vec3 position() const;
  glm::quat rotation() const;
  // Teleport the body (and its transform) at once.
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& r);
  // Kinematic: move there during the next step, pushing what is in the way. Dynamic: teleport.
  void MovePosition(const glm::vec3& p);
  void MoveRotation(const glm::quat& r);

  // World-space force/torque (torque in N·m about world axes).
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                          ForceMode mode = ForceMode::Force);
  // A push away from `position` that falls off linearly to 0 at `radius` from the closest
  // point of the body's colliders (full strength when radius is 0). The push points from the
  // explosion to the body's closest point, with the explosion taken `upwardsModifier` units
  // lower so that bodies are also lifted. Nothing happens beyond the radius.
  void AddExplosionForce(float force, const glm::vec3& position, float radius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  friend struct detail::BodyState;
  void PlaceBody(const glm::vec3& position, const glm::quat& rotation);

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool detectCollisions_ = true;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode collisionMode_ = CollisionDetectionMode::Discrete;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  float maxAngularVelocity_ = 7.0f;
  float sleepThreshold_ = 0.005f;
  bool centerOfMassSet_ = false;
  glm::vec3 centerOfMass_{0.0f};

  // Held while the body is not in the simulation (before its first enable, while disabled).
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};

  detail::BodyState* state_ = nullptr;  // owned by the PhysicsWorld
  // Kept by the PhysicsWorld while the body is disabled, for its next enable.
  detail::BodyState* parked_ = nullptr;
};

}  // namespace kestrel::platform
