#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"

namespace kestrel::platform {

// Spring of a wheel's suspension: force per unit of compression, damping per unit of speed,
// and the rest position along the travel (1 = fully extended, 0 = fully compressed). At the
// rest position the spring carries the wheel's share of the body's weight.
struct JointSpring {
  float spring = 35000.0f;
  float damper = 4500.0f;
  float targetPosition = 0.5f;
};

// Tyre grip as a function of slip: rises from 0 to (extremumSlip, extremumValue), then falls
// to (asymptoteSlip, asymptoteValue) and stays there. The value times stiffness times the load
// on the wheel is the largest friction force.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;

  // Grip coefficient (before stiffness) for a slip of either sign.
  float Evaluate(float slip) const;
};

// What a wheel stands on after the last fixed step.
struct WheelHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec3 forwardDir{0.0f, 0.0f, 1.0f};
  glm::vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
  float force = 0.0f;  // suspension force, newtons
  // Forward: (wheel surface speed - ground speed) / max(|ground speed|, 1), so +1 is a wheel
  // spinning at twice the ground speed and -1 a locked wheel. Sideways: tangent of the angle
  // between the wheel's heading and its motion over the ground (signed along sidewaysDir).
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;
};

// A wheel on a vehicle: a ray along the object's down axis finds the ground within
// suspensionDistance + radius; the spring, the tyre friction and the motor and brake torques
// act on the Rigidbody of an ancestor object (a wheel without one does nothing). The wheel has
// no collision shape of its own: other bodies do not hit it and queries do not see it.
//
// The ray starts at the object's position + center (the top of the suspension). Forward is the
// object's +Z turned by steerAngle about its +Y.
class WheelCollider : public Collider {
 public:
  WheelCollider() : Collider(detail::ShapeKind::Wheel) {}

  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& c) { center_ = c; }
  float radius = 0.5f;
  float mass = 20.0f;
  float suspensionDistance = 0.3f;
  // Height above the tyre's contact point at which the tyre forces push the body.
  float forceAppPointDistance = 0.0f;
  // Rolling resistance: torque = dampingRate * angular speed.
  float wheelDampingRate = 0.25f;
  JointSpring suspensionSpring;
  WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
  float motorTorque = 0.0f;  // N·m, positive drives forward
  float brakeTorque = 0.0f;  // N·m, not negative
  float steerAngle = 0.0f;   // degrees about the object's up axis, positive turns right

  // Revolutions per minute, positive rolling forward.
  float rpm() const { return angularVelocity_ * 60.0f / 6.28318530718f; }
  bool isGrounded() const { return grounded_; }
  // False (and `hit` untouched) while the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // The wheel's centre and rotation (steer and roll included) for its visual.
  void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
  // The share of the body's mass this wheel carries.
  float sprungMass() const { return sprungMass_; }

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  friend class PhysicsWorld;
  friend struct detail::ColliderState;

  glm::vec3 center_{0.0f};
  // Run-time state written by the simulation.
  bool grounded_ = false;
  WheelHit hit_;
  float compression_ = 0.0f;      // metres of travel used, 0 = fully extended
  float angularVelocity_ = 0.0f;  // rad/s
  float rollAngle_ = 0.0f;        // degrees
  float sprungMass_ = 0.0f;
};

}  // namespace kestrel::platform
