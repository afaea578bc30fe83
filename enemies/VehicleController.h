#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "enemies/DrivenVehicle.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/input/KeyCode.h"

namespace kestrel::platform {
class Rigidbody;
class WheelCollider;
}  // namespace kestrel::platform

namespace kestrel {

enum class DriveType : int32_t { FrontWheelDrive = 0, RearWheelDrive = 1, AllWheelDrive = 2 };
enum class ControlMode : int32_t { Manual = 0, AI = 1 };

// One step's driver inputs.
struct DriveInput {
  float motor = 0.0f;
  float brake = 0.0f;
  float handbrake = 0.0f;
  float steer = 0.0f;
};

// Torques for the four wheels, in the order front left, front right, rear left, rear right.
struct WheelTorques {
  std::array<float, 4> motor{};
  std::array<float, 4> brake{};
  bool fullBrakes = false;
};

// Drives a wheeled or tracked unit on four generated wheel colliders: towards its waypoints in
// AI mode (with three avoidance rays), or from the W, S and Space keys in manual mode. Only the
// rear wheels are required; a missing front wheel is skipped everywhere and counts as off the
// ground.
class VehicleController : public platform::Component, public DrivenVehicle {
 public:
  enum Wheel : int32_t { FL = 0, FR = 1, RL = 2, RR = 3 };

  platform::Handle<platform::GameObject> frontLeftMesh, frontRightMesh, rearLeftMesh, rearRightMesh;
  platform::Handle<platform::WheelCollider> frontLeftWheel, frontRightWheel, rearLeftWheel,
      rearRightWheel;
  float skidThreshold = 0.25f;
  float skidIntensityMultiplier = 1.5f;
  bool addAllWheelsSkid = false;
  int32_t flLastIndex = -1, frLastIndex = -1, rlLastIndex = -1, rrLastIndex = -1;
  platform::Handle<platform::GameObject> flVisual, frVisual, rlVisual, rrVisual;
  float maxMotorTorque = 400.0f;
  float startSpeed = 3.5f;
  bool boost = false;
  float boostAmount = 0.0f;
  float maxSpeed = 150.0f;
  float brakeTorque = 3000.0f;
  float maxSteerAngle = 30.0f;
  float steerSpeed = 5.0f;
  DriveType driveType = DriveType::RearWheelDrive;
  float centerOfMass_x = 0.0f, centerOfMass_y = -0.5f, centerOfMass_z = 0.0f;
  ControlMode controlMode = ControlMode::Manual;
  platform::KeyCode accelerateKey = platform::KeyCode::W;
  platform::KeyCode brakeKey = platform::KeyCode::S;
  platform::KeyCode handbrakeKey = platform::KeyCode::Space;
  // Vehicles arrive all fight long; their routes live in the block heap with them.
  std::vector<platform::Handle<platform::GameObject>,
              platform::BlockAllocator<platform::Handle<platform::GameObject>>>
      waypoints;
  float waypointReachDistance = 5.0f;
  float aiTargetSpeed = 60.0f;
  float brakingDistance = 10.0f;
  float sensorLength = 10.0f;
  bool loopWaypoints = false;
  bool useConstantSpeed = false;
  float constantSpeed = 25.0f;
  float wheelRadius = 0.6f;
  float suspensionDistance = 0.3f;
  float suspensionSpring = 35000.0f, suspensionDamper = 4500.0f, suspensionTarget = 0.5f;
  float antiRollForce = 5000.0f;
  float mass = 2500.0f;
  platform::Handle<platform::Rigidbody> rb;
  float currentSteerAngle = 0.0f;
  float currentSpeed = 0.0f;
  int32_t currentWaypointIndex = 0;
  bool isNavigating = false;
  bool hasReachedDestination = false;

  // DrivenVehicle: replaces the route and starts navigation.
  void SetWaypoints(std::span<const platform::Handle<platform::GameObject>> points) override;
  void StartNavigation();
  void StopNavigation();
  void AddWaypoint(platform::Handle<platform::GameObject> t);
  void ClearWaypoints();
  bool HasReachedDestination() const { return hasReachedDestination; }
  bool HasArrived() const override { return hasReachedDestination; }
  float GetSpeedKMH() const { return currentSpeed; }
  int32_t GetCurrentWaypointIndex() const { return currentWaypointIndex; }
  void ActiveBooster();

  // The AI's steering and speed towards a waypoint at `angle` degrees (atan2 of its local x and
  // z) and `distance`, given the avoidance term of the rays and the current speed.
  DriveInput AiSteerAndSpeed(float angle, float distance, float avoidance) const;
  // Motor and brake torques per wheel for the inputs; `grounded` counts the wheels on the
  // ground, `present` says which wheels exist.
  WheelTorques Torques(const DriveInput& input, int grounded,
                       const std::array<bool, 4>& present) const;

  platform::WheelCollider* wheel(int32_t w) const;
  platform::GameObject* visual(int32_t w) const;
  // The inputs used in the last physics step.
  const DriveInput& lastInput() const { return input_; }

  void Start() override;
  void FixedUpdate() override;

 private:
  DriveInput AiInput();
  float Avoidance() const;
  void ApplyMotorAndBrakes();
  void ApplyFullBrakes();
  void ApplyAntiRoll(int32_t left, int32_t right);
  void LaySkidMarks();
  int GroundedWheels() const;
  void BuildWheel(int32_t w, platform::GameObject* model, const char* baseName);
  int32_t& LastIndex(int32_t w);

  DriveInput input_;
  bool started_ = false;
};

}  // namespace kestrel
