/*
 * Builds a drivable vehicle from its wheel meshes and steps its driving physics. Start creates the
 * colliders and sets started_, without which FixedUpdate does nothing. Each physics step fills
 * input_ from the route or the keys, turns it into wheel torques, eases the steering and moves the
 * visible wheels to the collider poses. Only then does it measure currentSpeed, so the decisions
 * of a step rest on the speed of the step before. Once hasReachedDestination is set, full brakes
 * replace the inputs until StartNavigation clears it.
 */
#include "enemies/VehicleController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "enemies/SkidmarkSystem.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/present/MeshRenderer.h"

namespace kestrel {

using platform::GameObject;
using platform::WheelCollider;

namespace {
constexpr int kWheelLayer = 12;
constexpr float kDegrees = 57.2957795f;

float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

WheelCollider* VehicleController::wheel(int32_t w) const {
  switch (w) {
    case FL:
      return frontLeftWheel.Get();
    case FR:
      return frontRightWheel.Get();
    case RL:
      return rearLeftWheel.Get();
    default:
      return rearRightWheel.Get();
  }
}

GameObject* VehicleController::visual(int32_t w) const {
  switch (w) {
    case FL:
      return flVisual.Get();
    case FR:
      return frVisual.Get();
    case RL:
      return rlVisual.Get();
    default:
      return rrVisual.Get();
  }
}

int32_t& VehicleController::LastIndex(int32_t w) {
  switch (w) {
    case FL:
      return flLastIndex;
    case FR:
      return frLastIndex;
    case RL:
      return rlLastIndex;
    default:
      return rrLastIndex;
  }
}

void VehicleController::SetWaypoints(
    std::span<const platform::Handle<platform::GameObject>> points) {
  waypoints.assign(points.begin(), points.end());
  currentWaypointIndex = 0;
  StartNavigation();
}

// Begins the route again from its first waypoint, even when one is under way. An empty route
// leaves the index and both flags as they were.
void VehicleController::StartNavigation() {
  if (waypoints.empty())
    return;
  currentWaypointIndex = 0;
  isNavigating = true;
  hasReachedDestination = false;
}

void VehicleController::StopNavigation() {
  isNavigating = false;
  ApplyFullBrakes();
}

void VehicleController::AddWaypoint(platform::Handle<platform::GameObject> t) {
  waypoints.push_back(t);
}

void VehicleController::ClearWaypoints() {
  waypoints.clear();
  currentWaypointIndex = 0;
}

void VehicleController::ActiveBooster() {
  boost = !boost;
  platform::PlayerPrefs::SetInt("booster", boost ? 1 : 0);
  platform::LogDebug(std::string("Boost is ") + (boost ? "ON" : "OFF"));
}

// Makes a container for the collider and, under it, a child for the look, then hides the original
// mesh object. FixedUpdate can thus move the shown child to the collider's pose without moving the
// collider. With no model the wheel's handles stay untouched.
void VehicleController::BuildWheel(int32_t w, GameObject* model, const char* baseName) {
  if (model == nullptr)
    return;
  // Built in place: a vehicle arriving mid-fight must not allocate for its parts' names.
  char name[40];
  std::snprintf(name, sizeof name, "%s_Container", baseName);
  GameObject* container = platform::CreateObject(name, &transform());
  container->SetLayer(kWheelLayer);
  container->transform().SetPosition(model->transform().position());
  container->transform().SetRotation(transform().rotation());
  auto* collider = container->AddComponent<WheelCollider>();
  collider->radius = wheelRadius;
  collider->suspensionDistance = suspensionDistance;
  collider->forceAppPointDistance = 0.0f;
  collider->mass = 20.0f;
  collider->wheelDampingRate = 0.25f;

  std::snprintf(name, sizeof name, "%s_Visual", baseName);
  GameObject* shown = platform::CreateObject(name, &container->transform());
  shown->transform().SetLocalPosition(glm::vec3(0.0f));
  shown->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  shown->transform().SetLocalScale(model->transform().localScale());
  if (auto* look = model->GetComponent<platform::MeshRenderer>()) {
    auto* copy = shown->AddComponent<platform::MeshRenderer>();
    copy->primitive = look->primitive;
    copy->model = look->model;
    copy->color = look->color;
    copy->castShadows = look->castShadows;
  }
  model->SetActive(false);

  switch (w) {
    case FL:
      frontLeftWheel = collider;
      flVisual = shown;
      break;
    case FR:
      frontRightWheel = collider;
      frVisual = shown;
      break;
    case RL:
      rearLeftWheel = collider;
      rlVisual = shown;
      break;
    default:
      rearRightWheel = collider;
      rrVisual = shown;
      break;
  }
}

void VehicleController::Start() {
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  // A body already on the object keeps its own mass and interpolation; the mass field counts only
  // for one created here.
  if (body == nullptr) {
    body = gameObject().AddComponent<platform::Rigidbody>();
    body->SetMass(mass);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
  }
  body->SetCenterOfMass({centerOfMass_x, centerOfMass_y, centerOfMass_z});
  rb = body;
  boost = platform::PlayerPrefs::GetInt("booster", 0) == 1;
  if (SkidmarkSystem::Instance() == nullptr)
    platform::LogWarning("⚠️ SkidmarkSystem not found! Please add SkidmarkSystem to scene.");

  BuildWheel(FL, frontLeftMesh.Get(), "FL_Wheel");
  BuildWheel(FR, frontRightMesh.Get(), "FR_Wheel");
  BuildWheel(RL, rearLeftMesh.Get(), "RL_Wheel");
  BuildWheel(RR, rearRightMesh.Get(), "RR_Wheel");
  // This check must follow BuildWheel, which fills the handles. Returning before started_ is set
  // keeps FixedUpdate idle.
  if (rearLeftWheel.Get() == nullptr || rearRightWheel.Get() == nullptr) {
    platform::LogError("Rear wheels are required. Assign rearLeftMesh and rearRightMesh on \"" +
                       name() + "\".");
    SetEnabled(false);
    return;
  }
  for (int32_t w = 0; w < 4; ++w) {
    WheelCollider* c = wheel(w);
    if (c == nullptr)
      continue;
    c->forwardFriction = {0.4f, 1.0f, 0.8f, 0.5f, 1.5f};
    c->sidewaysFriction = {0.2f, 1.0f, 0.5f, 0.75f, 2.0f};
    c->suspensionSpring = {suspensionSpring, suspensionDamper, suspensionTarget};
  }
  started_ = true;
  if (controlMode == ControlMode::AI && !waypoints.empty() && !isNavigating)
    StartNavigation();
}

int VehicleController::GroundedWheels() const {
  int n = 0;
  for (int32_t w = 0; w < 4; ++w) {
    const WheelCollider* c = wheel(w);
    if (c != nullptr && c->isGrounded())
      ++n;
  }
  return n;
}

DriveInput VehicleController::AiSteerAndSpeed(float angle, float distance, float avoidance) const {
  DriveInput in;
  in.steer = std::clamp(angle / maxSteerAngle, -1.0f, 1.0f);
  // Beyond 45 degrees the vehicle turns at full lock with low power, and the avoidance term is
  // dropped.
  if (std::fabs(angle) > 45.0f) {
    in.motor = 0.3f;
    in.steer = angle >= 0.0f ? 1.0f : -1.0f;
    return in;
  }
  in.steer = std::clamp(in.steer + avoidance, -1.0f, 1.0f);
  const bool sharp = std::fabs(in.steer) > 0.5f;
  if (useConstantSpeed) {
    // Within 5 of the wanted speed the throttle stays at half. With the default 25, a speed of 40
    // gives e = -15 and so a brake of 0.75.
    const float e = constantSpeed - currentSpeed;
    if (std::fabs(e) < 5.0f) {
      in.motor = 0.5f;
    } else if (e > 0.0f) {
      in.motor = Clamp01(e / 20.0f);
    } else {
      in.brake = Clamp01(e / -20.0f);
      in.motor = 0.0f;
    }
    return in;
  }
  // Inside brakingDistance the allowed speed shrinks with the distance. With the defaults of 10
  // and 60, the limit at distance 6 is 36: a speed of 40 brakes at half strength, while 30 keeps a
  // light throttle.
  if (distance >= brakingDistance) {
    if (currentSpeed < aiTargetSpeed)
      in.motor = sharp ? 0.5f : 1.0f;
    else
      in.motor = sharp ? 0.25f : 0.5f;
  } else if (currentSpeed > distance / brakingDistance * aiTargetSpeed) {
    in.brake = 0.5f;
    in.motor = 0.0f;
  } else {
    in.motor = sharp ? 0.15f : 0.3f;
  }
  return in;
}

float VehicleController::Avoidance() const {
  const platform::Transform& self = transform();
  const glm::vec3 origin = self.position() + glm::vec3(0.0f, 0.5f, 0.0f);
  const glm::vec3 forward = self.forward();
  const glm::vec3 right = self.right();
  // Only what the vehicle could run into: other ground units pass through it (the collision
  // matrix), and a trigger zone is no obstacle.
  const int own = gameObject().layer();
  int32_t mask = 0;
  for (int layer = 0; layer < 32; ++layer) {
    // The shift is unsigned because layer 31 reaches the sign bit.
    if (!platform::Physics::GetIgnoreLayerCollision(own, layer))
      mask |= int32_t(1u << layer);
  }
  auto blocked = [&](const glm::vec3& from) {
    // All hits are examined, since a waypoint or a part of this vehicle may lie in front of a real
    // obstacle.
    for (const platform::RaycastHit& hit : platform::Physics::RaycastAll(
             from, forward, sensorLength, mask, platform::QueryTriggerInteraction::Ignore)) {
      if (hit.collider == nullptr || hit.collider->CompareTag("Waypoint"))
        continue;
      if (hit.collider->GetComponentInParent<VehicleController>() == this)
        continue;
      return true;
    }
    return false;
  };
  float avoidance = 0.0f;
  if (blocked(origin))
    avoidance -= 0.5f;
  if (blocked(origin + right * 0.5f))
    avoidance -= 0.3f;
  if (blocked(origin - right * 0.5f))
    avoidance += 0.3f;
  return avoidance;
}

// Advances by at most one waypoint per step, then steers for the current one. An empty route
// yields zero inputs. A waypoint whose object is gone is not skipped: the vehicle brakes and the
// index stays on it.
DriveInput VehicleController::AiInput() {
  DriveInput in;
  if (waypoints.empty())
    return in;
  auto past = [&] {
    return currentWaypointIndex < 0 ||
           currentWaypointIndex >= static_cast<int32_t>(waypoints.size());
  };
  auto arrive = [&] {
    isNavigating = false;
    hasReachedDestination = true;
    ApplyFullBrakes();
    in.brake = 1.0f;
  };
  // The index must be brought back into range before it serves as a subscript below; without
  // looping, being past the end counts as arrival.
  if (past()) {
    if (!loopWaypoints) {
      arrive();
      return in;
    }
    currentWaypointIndex = 0;
  }
  GameObject* target = waypoints[static_cast<size_t>(currentWaypointIndex)].Get();
  if (target == nullptr) {
    in.brake = 1.0f;
    return in;
  }
  const glm::vec3 position = transform().position();
  float distance = glm::distance(position, target->transform().position());
  if (distance < waypointReachDistance) {
    ++currentWaypointIndex;
    if (past()) {
      if (!loopWaypoints) {
        arrive();
        return in;
      }
      currentWaypointIndex = 0;
    }
    target = waypoints[static_cast<size_t>(currentWaypointIndex)].Get();
    if (target == nullptr) {
      in.brake = 1.0f;
      return in;
    }
    distance = glm::distance(position, target->transform().position());
  }
  // In local space x points right and z ahead, so the angle is signed: a target at (3, 0, 3) gives
  // 45 degrees, one at (-3, 0, 3) gives -45.
  const glm::vec3 local = transform().InverseTransformPoint(target->transform().position());
  const float angle = std::atan2(local.x, local.z) * kDegrees;
  // The rays are not cast beyond 45 degrees, where AiSteerAndSpeed ignores their result.
  return AiSteerAndSpeed(angle, distance, std::fabs(angle) > 45.0f ? 0.0f : Avoidance());
}

WheelTorques VehicleController::Torques(const DriveInput& in, int grounded,
                                        const std::array<bool, 4>& present) const {
  WheelTorques t;
  // A vehicle without front wheels needs both rear wheels on the ground to get past this test.
  if (grounded < 2 || hasReachedDestination) {
    t.fullBrakes = true;
    for (int32_t w = 0; w < 4; ++w) t.brake[w] = present[w] ? brakeTorque : 0.0f;
    return t;
  }
  // Without boost the torque fades linearly with speed: at 75 of 150 the factor is 0.5, so full
  // throttle gives 400 * 0.5 = 200, and from maxSpeed on nothing. Boost replaces the fade with a
  // fixed factor.
  const float factor = boost ? boostAmount : Clamp01(1.0f - currentSpeed / maxSpeed);
  const float torque = maxMotorTorque * in.motor * factor;
  switch (driveType) {
    case DriveType::FrontWheelDrive:
      t.motor[FL] = t.motor[FR] = torque;
      break;
    case DriveType::RearWheelDrive:
      t.motor[RL] = t.motor[RR] = torque;
      break;
    case DriveType::AllWheelDrive:
      // Half the torque on four wheels adds up to the same total as full torque on two.
      t.motor.fill(torque * 0.5f);
      break;
  }
  const float front = brakeTorque * in.brake;
  // The handbrake acts on the rear wheels only, at double strength. With brakeTorque at 3000, the
  // handbrake alone gives 0 in front and 6000 behind; with the foot brake as well it is 3000 and
  // 9000.
  const float rear = front + brakeTorque * in.handbrake * 2.0f;
  t.brake = {front, front, rear, rear};
  for (int32_t w = 0; w < 4; ++w) {
    if (!present[w])
      t.motor[w] = t.brake[w] = 0.0f;
  }
  return t;
}

void VehicleController::ApplyFullBrakes() {
  for (int32_t w = 0; w < 4; ++w) {
    if (WheelCollider* c = wheel(w)) {
      c->motorTorque = 0.0f;
      c->brakeTorque = brakeTorque;
    }
  }
}

void VehicleController::ApplyMotorAndBrakes() {
  std::array<bool, 4> present{};
  for (int32_t w = 0; w < 4; ++w) present[w] = wheel(w) != nullptr;
  const WheelTorques t = Torques(input_, GroundedWheels(), present);
  for (int32_t w = 0; w < 4; ++w) {
    if (WheelCollider* c = wheel(w)) {
      c->motorTorque = t.motor[w];
      c->brakeTorque = t.brake[w];
    }
  }
  // The rear value is tested too because the handbrake shows up only there. Full brakes are
  // excluded, as FixedUpdate lays the marks of an arrived AI vehicle itself and would otherwise do
  // so twice in a step.
  if (!t.fullBrakes && (t.brake[FL] > 0.0f || t.brake[RL] > 0.0f))
    LaySkidMarks();
}

void VehicleController::ApplyAntiRoll(int32_t left, int32_t right) {
  WheelCollider* l = wheel(left);
  WheelCollider* r = wheel(right);
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    return;
  platform::WheelHit hit;
  // Gives the suspension's extension, from 0 when fully pressed in to 1 when fully out or off the
  // ground. With radius 0.6 and suspensionDistance 0.3, a contact 0.75 below the centre gives 0.5.
  auto travel = [&](WheelCollider* c, bool& touching) {
    touching = c != nullptr && c->GetGroundHit(hit);
    if (!touching)
      return 1.0f;
    const float y = c->transform().InverseTransformPoint(hit.point).y;
    return (-y - c->radius) / c->suspensionDistance;
  };
  bool leftDown = false, rightDown = false;
  const float tl = travel(l, leftDown);
  const float tr = travel(r, rightDown);
  if (!leftDown && !rightDown)
    return;
  // The more extended side is pulled down and the other pushed up, which works against the roll.
  // Left at 1 and right at 0.5 give 0.5 * 5000 = 2500. A wheel in the air gets no force.
  const float force = (tl - tr) * antiRollForce;
  if (leftDown)
    body->AddForceAtPosition(l->transform().up() * -force, l->transform().position());
  if (rightDown)
    body->AddForceAtPosition(r->transform().up() * force, r->transform().position());
}

void VehicleController::LaySkidMarks() {
  SkidmarkSystem* marks = SkidmarkSystem::Instance();
  if (marks == nullptr)
    return;
  // A vehicle standing still is not sliding, whatever its brakes hold.
  if (currentSpeed < 1.0f) {
    flLastIndex = frLastIndex = rlLastIndex = rrLastIndex = -1;
    return;
  }
  bool hardBrake = false;
  if (controlMode == ControlMode::Manual) {
    hardBrake = platform::Input::GetKey(brakeKey) ||
                (platform::Input::GetKey(handbrakeKey) && currentSpeed > 10.0f);
  } else {
    // Only the AI's own brakes: a player's keys must not reach the enemy vehicles.
    hardBrake = input_.brake > 0.0f || (input_.handbrake > 0.0f && currentSpeed > 10.0f);
  }
  const int32_t first = addAllWheelsSkid ? FL : RL;
  for (int32_t w = first; w < 4; ++w) {
    int32_t& last = LastIndex(w);
    WheelCollider* c = wheel(w);
    platform::WheelHit hit;
    if (c == nullptr || !c->GetGroundHit(hit)) {
      last = -1;
      continue;
    }
    float slip = std::fabs(hit.sidewaysSlip) + std::fabs(hit.forwardSlip);
    // Hard braking lifts the slip above the default threshold of 0.25, so marks appear even when
    // the collider reports little slip.
    if (hardBrake)
      slip = std::max(slip, 0.6f);
    if (slip > skidThreshold) {
      last = marks->AddMark(hit.point + glm::vec3(0.0f, 0.02f, 0.0f), hit.normal,
                            Clamp01(slip * skidIntensityMultiplier), last);
    } else {
      last = -1;
    }
  }
}

void VehicleController::FixedUpdate() {
  if (!started_)
    return;
  const float step = platform::Time::deltaTime();
  input_ = {};
  if (controlMode == ControlMode::AI) {
    if (isNavigating && !hasReachedDestination)
      input_ = AiInput();
  } else {
    using platform::Input;
    if (Input::GetKey(accelerateKey))
      input_.motor = 1.0f;
    else if (Input::GetKey(brakeKey))
      input_.motor = -1.0f;
    // Above a speed of 1 the brake key also brakes; at or below it only the reverse throttle is
    // left, so the vehicle can back up.
    if (Input::GetKey(brakeKey) && currentSpeed > 1.0f)
      input_.brake = 1.0f;
    if (Input::GetKey(handbrakeKey))
      input_.handbrake = 1.0f;
    input_.steer = Input::GetAxis("Horizontal");
  }

  ApplyMotorAndBrakes();
  // Closes a share of the gap to the wanted angle per step. With steerSpeed 5 and a step of 0.02 s
  // that is a tenth: from 0 towards 30 it goes to 3, then 5.7. The clamp prevents overshoot on
  // long steps.
  currentSteerAngle +=
      (maxSteerAngle * input_.steer - currentSteerAngle) * Clamp01(step * steerSpeed);
  WheelCollider* fl = wheel(FL);
  WheelCollider* fr = wheel(FR);
  if (fl != nullptr && fr != nullptr)
    fl->steerAngle = fr->steerAngle = currentSteerAngle;

  for (int32_t w = 0; w < 4; ++w) {
    WheelCollider* c = wheel(w);
    GameObject* shown = visual(w);
    if (c == nullptr || shown == nullptr)
      continue;
    glm::vec3 p;
    glm::quat q;
    c->GetWorldPose(p, q);
    shown->transform().SetPositionAndRotation(p, q);
  }
  if (platform::Rigidbody* body = rb.Get())
    currentSpeed = glm::length(body->velocity()) * startSpeed;
  ApplyAntiRoll(FL, FR);
  ApplyAntiRoll(RL, RR);
  if (controlMode == ControlMode::AI && hasReachedDestination)
    LaySkidMarks();
}

}  // namespace kestrel
