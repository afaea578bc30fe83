/*
 * Offers two separate ways to move a missile: a setup for bodies whose owner writes rotation and
 * velocity itself, and a component that pushes its body by force. The component finds its body in
 * Awake, then pushes and turns it in FixedUpdate while isActive holds. StopPropulsion ends thrust,
 * effect and sound together, and disabling the component does the same.
 */
#include "weapons/MissilePropulsion.h"

#include "platform/base/MathUtil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"

namespace kestrel {

platform::Rigidbody* SetUpSteeredMissileBody(platform::GameObject& missile) {
  platform::Rigidbody* body = missile.GetComponent<platform::Rigidbody>();
  if (body == nullptr)
    body = missile.AddComponent<platform::Rigidbody>();
  body->SetUseGravity(false);
  body->SetDrag(0.0f);
  body->SetAngularDrag(10.0f);
  body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
  body->SetCollisionDetectionMode(platform::CollisionDetectionMode::Continuous);
  // Leaves physics free to turn the body only about Y, so a contact cannot pitch or roll it.
  body->SetConstraints(platform::RigidbodyConstraints::FreezeRotationX |
                       platform::RigidbodyConstraints::FreezeRotationZ);
  return body;
}

void MissilePropulsion::Awake() {
  if (rb.Get() == nullptr)
    rb = platform::Handle<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
}

void MissilePropulsion::Start() {
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetDrag(airDrag);
    body->SetAngularDrag(angularDrag);
  }
  if (platform::ParticleEffect* effect = engineEffect.Get())
    effect->Play();
  if (platform::AudioSource* sound = engineSound.Get(); sound != nullptr && !sound->isPlaying())
    sound->Play();
}

void MissilePropulsion::FixedUpdate() {
  platform::Rigidbody* body = rb.Get();
  if (!isActive || body == nullptr)
    return;
  const glm::vec3 forward = body->rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
  if (maintainVelocity) {
    // Only speed along the nose counts, and nothing brakes: at 40 of a wanted 50 with mass 2 the
    // force is 20, and above 50 there is none.
    const float v = glm::dot(body->velocity(), forward);
    if (v < targetVelocity)
      body->AddForce(forward * (targetVelocity - v) * body->mass());
  } else {
    body->AddForce(forward * thrustForce);
  }
  const glm::vec3 velocity = body->velocity();
  // Near standstill the velocity gives no dependable heading, so the rotation is kept.
  if (glm::length(velocity) > 0.1f) {
    body->SetRotation(platform::Slerp(body->rotation(), platform::LookRotation(velocity),
                                      rotationSpeed * platform::Time::fixedDeltaTime()));
  }
}

void MissilePropulsion::StopPropulsion() {
  isActive = false;
  if (platform::ParticleEffect* effect = engineEffect.Get())
    effect->Stop();
  if (platform::AudioSource* sound = engineSound.Get())
    sound->Stop();
}

void MissilePropulsion::OnDisable() {
  StopPropulsion();
}

}  // namespace kestrel
