/*
 * Flies a helicopter body by forces in the physics step and dresses its model in the late frame
 * step. Awake prepares the rigid body, the starting yaw and the model's rest position, which the
 * other two steps rely on. FixedUpdate applies lift, drag and the speed limit, then keeps the turn
 * input that LateUpdate turns into roll. Crash mode stops the flight forces and lets the model
 * settle level.
 */
#include "enemies/HelicopterPlayerController.h"

#include <cmath>

#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace kestrel {

using platform::GameObject;

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
}

void HelicopterPlayerController::Awake() {
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  if (body == nullptr)
    body = gameObject().AddComponent<platform::Rigidbody>();
  rb = platform::Handle<platform::Rigidbody>(body);
  body->SetUseGravity(true);
  body->SetIsKinematic(false);
  // FixedUpdate applies its own drag, separately for horizontal and vertical motion; drag on the
  // body would come on top of it.
  body->SetDrag(0.0f);
  body->SetAngularDrag(10.0f);
  body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
  body->SetConstraints(platform::RigidbodyConstraints::None);
  // FixedUpdate rewrites the rotation from this number, so without the placed heading the body
  // would snap to yaw 0.
  currentYaw = transform().eulerAngles().y;
  // A random phase keeps several helicopters from bobbing in step.
  hoverOffset = platform::Random::Shared().Range(0.0f, 10.0f);
  if (GameObject* m = model.Get())
    modelBaseLocalPosition = m->transform().localPosition();
}

// Inputs under 0.01 count as none. With the defaults, input 1 with boost on a body of mass 2 gives
// 1 * 10 * 1.8 * 2 = 36 upwards.
void HelicopterPlayerController::ApplyVertical(float input, bool boost) {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr || std::abs(input) < 0.01f)
    return;
  body->AddForce(kUp * input * verticalForce * (boost ? boostMultiplier : 1.0f) * body->mass());
}

void HelicopterPlayerController::FixedUpdate() {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr || crashMode)
    return;
  // There are no keys on a touch device: forward, turn and vertical inputs stay 0 here.
  const float forwardInput = 0.0f;
  const float turnInput = 0.0f;
  currentVerticalInput = 0.0f;
  // The authored forces act per unit of mass: a heavy airframe flies as a light one does,
  // while the impulse of a blast moves it in proportion to its mass (a gunship of mass 1 was
  // thrown hundreds of units by one rocket).
  const float m = body->mass();
  // Gravity's y is negative, so subtracting it adds the weight: at -9.81 and lift 20 the push is
  // 29.81 per unit of mass, which leaves 20 net. With verticalDrag 3 the climb levels off near 20
  // / 3, about 6.7 units a second.
  body->AddForce(kUp * (liftForce - platform::Physics::gravity().y) * m);
  if (std::abs(forwardInput) >= 0.01f)
    body->AddForce(transform().forward() * forwardInput * thrustForce * m);
  ApplyVertical(currentVerticalInput, false);
  if (std::abs(turnInput) > 0.01f && !aiControllingYaw)
    currentYaw += yawSpeed * turnInput * platform::Time::fixedDeltaTime();
  // Rebuilding the rotation from yaw alone each step discards any pitch or roll a collision gave
  // the body.
  body->SetRotation(glm::quat(glm::radians(glm::vec3(0.0f, currentYaw, 0.0f))));
  glm::vec3 v = body->velocity();
  // Squares are compared to spare a root. At a limit of 40, velocity (30, 0, 40) has length 50 and
  // is scaled by 0.8 to (24, 0, 32).
  if (maxSpeed > 0.0f && glm::dot(v, v) > maxSpeed * maxSpeed) {
    v *= maxSpeed / glm::length(v);
    body->SetVelocity(v);
  }
  body->AddForce(-glm::vec3(v.x, 0.0f, v.z) * horizontalDrag * m);
  if (std::abs(currentVerticalInput) < 0.01f)
    body->AddForce(kUp * (-v.y * verticalDrag) * m);
  lastVelocity = v;
  lastTurnInput = turnInput;
  lastForwardInput = forwardInput;
}

void HelicopterPlayerController::LateUpdate() {
  GameObject* m = model.Get();
  // A model that is this very object is left alone, since posing it would fight the physics body.
  if (m == nullptr || m == &gameObject())
    return;
  platform::Transform& t = m->transform();
  const float dt = platform::Time::deltaTime();
  if (crashMode) {
    t.SetLocalRotation(platform::Slerp(t.localRotation(), glm::quat(1, 0, 0, 0), 5.0f * dt));
    return;
  }
  // The bob is added to the stored rest position, not the current one, so it cannot drift.
  glm::vec3 p = modelBaseLocalPosition;
  p.y += hoverAmplitude * std::sin(platform::Time::time() * hoverSpeed + hoverOffset);
  t.SetLocalPosition(p);
  const platform::Rigidbody* body = rb.Get();
  const glm::vec3 local =
      body != nullptr ? glm::inverse(transform().rotation()) * body->velocity() : glm::vec3(0.0f);
  const float f = local.z;
  // The lean grows with the square of forward speed and is full from 8 units a second: at 4 the
  // share is 0.5, giving 25 * 0.25 = 6.25 degrees.
  const float share = platform::Clamp01(std::abs(f) * 0.125f);
  const float pitch = maxPitch * (f > 0.0f ? 1.0f : f < 0.0f ? -1.0f : 0.0f) * share * share;
  const float roll = -(aiControllingYaw ? lastAIYawDelta : lastTurnInput) * maxRoll;
  const glm::quat wanted(glm::radians(glm::vec3(pitch, 0.0f, roll)));
  t.SetLocalRotation(platform::Slerp(t.localRotation(), wanted, tiltSpeed * dt));
}

}  // namespace kestrel
