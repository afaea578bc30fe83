/*
 * Spawns a missile and gives it its whole launch velocity at once; after that this code steers
 * nothing. Update decides when to fire, and LaunchMissile creates and orients the missile.
 * CalculateLaunchVelocity chooses between a ballistic throw, a straight shot at the target and a
 * shot along the launch point's own heading.
 */
#include "weapons/MissileLauncher.h"

#include <cmath>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/AudioSource.h"

namespace kestrel {

using platform::GameObject;

void MissileLauncher::Start() {
  audioSource = platform::Handle<platform::AudioSource>(GetComponent<platform::AudioSource>());
  if (launchPoint.Get() == nullptr)
    launchPoint = platform::Handle<GameObject>(&gameObject());
}

const platform::Transform& MissileLauncher::LaunchTransform() const {
  const GameObject* point = launchPoint.Get();
  return point != nullptr ? point->transform() : transform();
}

void MissileLauncher::Update() {
  if (platform::Input::GetKeyDown(fireKey))
    LaunchMissile();
  // nextFireTime starts at 0 by default, so the first automatic shot comes at once. A launch at
  // 12.3 with an interval of 5 allows the next from 17.3; key launches do not move this timer.
  if (autoFire && platform::Time::time() >= nextFireTime) {
    LaunchMissile();
    nextFireTime = platform::Time::time() + fireInterval;
  }
}

GameObject* MissileLauncher::LaunchMissile() {
  if (missilePrefab.empty()) {
    platform::LogError("پرفب موشک تنظیم نشده است!");
    return nullptr;
  }
  const platform::Transform& from = LaunchTransform();
  GameObject* missile = platform::Instantiate(missilePrefab.name, from.position(), from.rotation());
  if (missile == nullptr)
    return nullptr;
  const glm::vec3 velocity = CalculateLaunchVelocity();
  platform::Rigidbody* body = missile->GetComponent<platform::Rigidbody>();
  if (body == nullptr) {
    // A body added here needs gravity for the computed arc to come true; one the missile already
    // has keeps its own settings.
    body = missile->AddComponent<platform::Rigidbody>();
    body->SetUseGravity(true);
    body->SetMass(1.0f);
  }
  body->SetVelocity(velocity);
  // A zero velocity has no direction to look along, so the spawn rotation stays.
  if (glm::dot(velocity, velocity) > 0.0f)
    missile->transform().SetRotation(platform::LookRotation(velocity));
  if (!launchEffect.empty()) {
    if (GameObject* fx =
            platform::Instantiate(launchEffect.name, from.position(), glm::quat(1, 0, 0, 0)))
      platform::Destroy(fx, 2.0f);
  }
  if (platform::AudioSource* source = audioSource.Get(); source != nullptr && !launchSound.empty())
    source->PlayOneShot(launchSound);
  platform::LogDebug("موشک پرتاب شد!");
  return missile;
}

glm::vec3 MissileLauncher::CalculateLaunchVelocity() const {
  const platform::Transform& from = LaunchTransform();
  if (const GameObject* t = target.Get()) {
    if (usePhysicsTrajectory)
      return CalculateBallisticVelocity(t->transform().position());
    const glm::vec3 to = t->transform().position() - from.position();
    const float len = glm::length(to);
    return (len > platform::kEpsilon ? to / len : glm::vec3(0.0f)) * launchSpeed;
  }
  glm::vec3 direction = from.forward();
  if (usePhysicsTrajectory) {
    // The minus sign lifts the heading: a positive turn about the right axis would tip it down.
    direction = glm::angleAxis(glm::radians(-launchAngle), from.right()) * direction;
  }
  return direction * launchSpeed;
}

glm::vec3 MissileLauncher::CalculateBallisticVelocity(const glm::vec3& targetPos) const {
  const float theta = glm::radians(launchAngle);
  const glm::vec3 from = LaunchTransform().position();
  glm::vec3 flat(targetPos.x - from.x, 0.0f, targetPos.z - from.z);
  const float d = glm::length(flat);
  const float g = std::fabs(platform::Physics::gravity().y);
  const float sin2 = std::sin(2.0f * theta);
  // Solves range = speed * speed * sin(2 * angle) / g for speed: 100 units at 45 degrees with g
  // 9.81 gives the root of 981, about 31.3, or 22.1 both forward and up.
  float speed = sin2 > 1e-6f ? std::sqrt(d * g / sin2) : launchSpeed;
  if (!std::isfinite(speed))
    speed = launchSpeed;
  // A target straight above or below has no horizontal direction, so this part becomes zero
  // instead of dividing by zero.
  flat = d > platform::kEpsilon ? flat / d : glm::vec3(0.0f);
  return flat * speed * std::cos(theta) + glm::vec3(0.0f, 1.0f, 0.0f) * speed * std::sin(theta);
}

}  // namespace kestrel
