#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel::platform {
class Rigidbody;
}

namespace kestrel {

// The hover body of the helicopters: lift against gravity, thrust, vertical push and drag as
// forces on its rigid body, its yaw held as a number and applied without pitch or roll. The
// forces are authored per unit of the body's mass, so the mass only says how hard a blast
// throws it. The visible model bobs and leans with the motion. `HelicopterCombat` steers it.
class HelicopterPlayerController : public platform::Component {
 public:
  platform::Handle<platform::GameObject> model;
  // Extra lift beyond carrying its own weight: 0 floats, above 0 climbs for ever unless
  // something pulls it down.
  float liftForce = 20.0f;
  float thrustForce = 15.0f;
  float verticalForce = 10.0f;
  float boostMultiplier = 1.8f;
  float yawSpeed = 80.0f;
  float horizontalDrag = 2.0f;
  float verticalDrag = 3.0f;
  // Top speed of the body, whatever pushes it: a light hover body struck by a heavy shot would
  // otherwise be flung hundreds of units a second, through the ground and out of every reach.
  float maxSpeed = 40.0f;
  float maxPitch = 25.0f;
  float maxRoll = 15.0f;
  float tiltSpeed = 6.0f;
  float hoverAmplitude = 0.08f;
  float hoverSpeed = 1.2f;
  platform::Handle<platform::Rigidbody> rb;
  float hoverOffset = 0.0f;
  float currentVerticalInput = 0.0f;
  glm::vec3 modelBaseLocalPosition{0.0f};
  float currentYaw = 0.0f;
  bool aiControllingYaw = false;
  float lastAIYawDelta = 0.0f;
  bool crashMode = false;
  glm::vec3 lastVelocity{0.0f};
  float lastTurnInput = 0.0f;
  float lastForwardInput = 0.0f;

  void ApplyVertical(float input, bool boost);

  void Awake() override;
  void FixedUpdate() override;
  void LateUpdate() override;
};

}  // namespace kestrel
