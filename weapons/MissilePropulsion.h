#pragma once

#include "platform/core/Component.h"

namespace kestrel::platform {
class AudioSource;
class ParticleEffect;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// The body of a steered missile (arc and homing): its own rigidbody, or one added, set for
// flight by code — no gravity or drag, rolling and pitching held, interpolated, swept.
platform::Rigidbody* SetUpSteeredMissileBody(platform::GameObject& missile);

// Thrust for a physically flown missile: holds its forward speed at a target velocity and turns
// its nose into its flight path.
class MissilePropulsion : public platform::Component {
 public:
  float thrustForce = 30.0f;
  bool maintainVelocity = true;
  float targetVelocity = 50.0f;
  float rotationSpeed = 5.0f;
  float airDrag = 0.1f;
  float angularDrag = 0.5f;
  platform::Handle<platform::ParticleEffect> engineEffect;
  platform::Handle<platform::AudioSource> engineSound;
  platform::Handle<platform::Rigidbody> rb;
  bool isActive = true;

  void StopPropulsion();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDisable() override;
};

}  // namespace kestrel
