#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Easing.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"
#include "platform/tween/TweenHandle.h"

namespace kestrel::platform {
class Camera;
class MeshRenderer;
class Transform;
}  // namespace kestrel::platform

namespace kestrel {

enum class ShootingMode : int32_t { Focused = 0, Strafing = 1 };

// The strike aircraft of the card abilities: enters from beyond the battlefield, dives along a
// straight line over one target, fires a short burst at it, climbs away and goes once it has
// left the view. A marker strike flies at the marker that called it and fires super-weapon
// missiles carrying the card's damage.
class AirCraftController : public platform::Component {
 public:
  bool customTarget = false;
  std::string targetTag = "Enemy";
  platform::Handle<platform::GameObject> referenceObject;
  platform::TemplateRef reticleTemplate;
  float reticleSize = 3.0f;
  glm::vec4 reticleColor{1.0f, 0.2f, 0.2f, 0.8f};
  float reticlePulseSpeed = 2.0f;
  float flightAltitude = 16.0f;
  float flySpeed = 30.0f;
  float spawnBorderOffset = 20.0f;
  float overshootDistance = 15.0f;
  float exitClimb = 25.0f;
  float exitDrift = 10.0f;
  float yawSpeed = 5.0f;
  ShootingMode shootingMode = ShootingMode::Focused;
  float strafingWidth = 20.0f;
  float strafingLength = 30.0f;
  platform::TemplateRef bulletTemplate;
  platform::TemplateRef missileTemplate;
  float bulletSpacing = 0.12f;
  int32_t bulletCount = 8;
  float shootingRange = 35.0f;
  // Seconds a fired projectile lasts when it hits nothing (a strike over open water).
  float bulletLifetime = 8.0f;
  std::vector<glm::vec3> bulletSpawnOffsets{
      {-2.0f, -0.5f, 1.0f}, {2.0f, -0.5f, 1.0f}, {-1.5f, -0.8f, 1.0f}, {1.5f, -0.8f, 1.0f}};
  bool wingTrail = false;
  platform::Handle<platform::GameObject> wingTrailLeft;
  platform::Handle<platform::GameObject> wingTrailRight;
  platform::Handle<platform::GameObject> trailCenter;
  platform::Handle<platform::Camera> mainCamera;
  // Unset: the tween facility's own ease.
  std::optional<platform::Ease> flyEase;
  platform::Handle<platform::GameObject> friendlyArrow;
  platform::Handle<platform::GameObject> target;
  bool isLeft = false;
  glm::vec3 targetPos{0.0f};
  platform::Handle<platform::GameObject> model;
  bool isActive = false;
  glm::vec3 entryPoint{0.0f};
  glm::vec3 attackEntry{0.0f};
  glm::vec3 overshoot{0.0f};
  glm::vec3 exitPoint{0.0f};
  platform::Handle<platform::GameObject> reticle;
  int32_t shotsFired = 0;
  float strafingProgress = 0.0f;
  // A marker strike: the marker that called this aircraft. Either strike: the card's damage,
  // which every shot fired is given (the shared templates are never written).
  platform::Handle<platform::GameObject> customTargetMarker;
  float missileDamage = 0.0f;
  bool hasMissileDamage = false;

  void CalculatePath();
  std::vector<glm::vec3> BuildWaypoints() const;
  platform::GameObject* FindNearestTarget() const;
  float HorizontalDistToTarget() const;
  void FireSalvo();
  glm::vec3 CalculateBulletDirection(int gunIndex, const glm::vec3& spawnPos) const;
  glm::vec3 CalculateStrafingDirection(int gunIndex, const glm::vec3& spawnPos) const;
  platform::GameObject* FireBullet(const glm::vec3& pos, const glm::vec3& dir);
  void CreateReticle();
  void SetupTrails();
  void OnEnterShootingZone();
  // Seconds the path movement takes for the planned waypoints.
  float PathDuration() const;
  bool pathCompleted() const { return pathCompleted_; }

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  platform::Routine InitDelayed();
  platform::Routine FlyBySequence();
  platform::Routine YawFollow();
  platform::Routine ShootingController();
  platform::Routine FadeReticleOnExit();
  platform::Routine WaitUntilOffScreen();
  bool BoxInView() const;
  void HideArrow();
  void EndStrike();

  platform::TweenHandle pathTween_;
  platform::TweenHandle pulseTween_;
  bool pathCompleted_ = false;
  bool offScreenDone_ = false;
};

void RegisterAirSupportComponents();

}  // namespace kestrel
