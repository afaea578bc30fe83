#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/input/KeyCode.h"

namespace kestrel::platform {
class AudioSource;
}

namespace kestrel {

// A scene tool that throws missiles on a ballistic arc at a target (or along its own aim), on a
// key or on a timer.
class MissileLauncher : public platform::Component {
 public:
  platform::TemplateRef missilePrefab;
  platform::Handle<platform::GameObject> launchPoint;
  platform::Handle<platform::GameObject> target;
  float launchSpeed = 50.0f;
  float launchAngle = 45.0f;
  bool usePhysicsTrajectory = true;
  platform::TemplateRef launchEffect;
  std::string launchSound;
  platform::KeyCode fireKey = platform::KeyCode::Space;
  bool autoFire = false;
  float fireInterval = 5.0f;
  float nextFireTime = 0.0f;
  platform::Handle<platform::AudioSource> audioSource;

  // The missile created, or nullptr.
  platform::GameObject* LaunchMissile();
  glm::vec3 CalculateLaunchVelocity() const;
  // The speed that carries a throw at launchAngle over the horizontal distance to targetPos
  // (height ignored); launchSpeed where the angle cannot reach it (flat or vertical throws).
  glm::vec3 CalculateBallisticVelocity(const glm::vec3& targetPos) const;

  void Start() override;
  void Update() override;

 private:
  const platform::Transform& LaunchTransform() const;
};

}  // namespace kestrel
