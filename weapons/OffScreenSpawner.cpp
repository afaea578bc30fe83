/*
 * Keeps one session per added target and works through them all every frame. While any session
 * remains, the ring of launch points is rebuilt around the camera, finished sessions are dropped,
 * and each one left waits for its target to slow down and then fires on its own timer. A launched
 * missile carries a callback that takes it out of spawnedObjects, the list whose size limits how
 * many may be in flight at once.
 */
#include "weapons/OffScreenSpawner.h"

#include <algorithm>
#include <cmath>

#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "weapons/ArcMissile.h"
#include "weapons/HomingMissile.h"
#include "weapons/SuperWeaponMissile.h"

namespace kestrel {

using platform::GameObject;
using platform::Handle;
using platform::Random;

void OffScreenSpawner::Awake() {
  if (targetCamera.Get() == nullptr)
    targetCamera = Handle<platform::Camera>(platform::Camera::main());
  // A negative count cast to size_t would ask for an enormous reservation, hence the floor of
  // zero.
  spawnPoints.reserve(static_cast<size_t>(std::max(spawnPointCount, 0)));
  // The 64 bounds only the memory set aside here; FireAtSession still compares against the full
  // maxSpawnedObjects.
  spawnedObjects.reserve(static_cast<size_t>(std::clamp(maxSpawnedObjects, 0, 64)));
  activeSessions.reserve(4);
}

void OffScreenSpawner::Start() {
  RefreshSpawnPoints();
}

void OffScreenSpawner::AddTarget(GameObject* newTarget, bool homing) {
  // Both values belong to the spawner and not to the session, so the latest call also decides the
  // template and ring offset for salvos already under way.
  missileType = homing ? 1 : 0;
  forwardPos = homing ? glm::vec3(0.0f, -70.0f, -20.0f) : glm::vec3(0.0f, 0.0f, 100.0f);
  if (newTarget == nullptr)
    return;
  TargetSession session;
  session.target = Handle<GameObject>(newTarget);
  session.velocityThreshold = targetReadyVelocityThreshold;
  // The timer runs only once the target is ready, so the first missile leaves one full interval
  // after that moment, 0.5 seconds by default.
  session.timer = intervalBetweenMissiles;
  session.missilesFired = 0;
  session.isReady = false;
  platform::Rigidbody* body = newTarget->GetComponent<platform::Rigidbody>();
  // A target without a rigidbody leaves this handle empty, and Update then treats it as ready at
  // once.
  session.rb = Handle<platform::Rigidbody>(body);
  activeSessions.push_back(session);
}

void OffScreenSpawner::RefreshSpawnPoints() {
  spawnPoints.clear();
  if (targetCamera.Get() == nullptr)
    return;
  // Eight points lie 45 degrees apart, from 0 to 315. A count of zero or less leaves the ring
  // empty, and FireAtSession launches nothing.
  for (int32_t i = 0; i < spawnPointCount; ++i)
    spawnPoints.push_back(
        GetOffScreenPoint(360.0f / static_cast<float>(spawnPointCount) * static_cast<float>(i)));
}

glm::vec3 OffScreenSpawner::GetOffScreenPoint(float angleDegrees) const {
  const platform::Camera* cam = targetCamera.Get();
  if (cam == nullptr)
    return glm::vec3(0.0f);
  const float a = glm::radians(angleDegrees);
  glm::vec3 direction(0.0f);
  // Angle 0 points along +z on the XZ and YZ planes but along +x on XY; 90 degrees gives +x on XZ
  // and +y on the other two.
  switch (spawnPlane) {
    case SpawnPlane::HorizontalXZ:
      direction = glm::vec3(std::sin(a), 0.0f, std::cos(a));
      break;
    case SpawnPlane::VerticalXY:
      direction = glm::vec3(std::cos(a), std::sin(a), 0.0f);
      break;
    case SpawnPlane::VerticalYZ:
      direction = glm::vec3(0.0f, std::sin(a), std::cos(a));
      break;
  }
  const glm::vec3 c = cam->transform().position();
  // A horizontal ring without useProjectedHeight sits at spawnHeight, so the y part of forwardPos,
  // such as the -70 for homing, has no effect there.
  float h = c.y + forwardPos.y;
  if (spawnPlane == SpawnPlane::HorizontalXZ && !useProjectedHeight)
    h = spawnHeight;
  const float r = CalculateEffectiveRadius() + offsetFromEdge + spawnRadius;
  glm::vec3 point(c.x + forwardPos.x + direction.x * r, h + direction.y * r,
                  c.z + forwardPos.z + direction.z * r);
  if (randomSpread > 0.0f)
    point += Random::Shared().InsideUnitSphere() * randomSpread;
  return point;
}

float OffScreenSpawner::CalculateEffectiveRadius() const {
  const platform::Camera* cam = targetCamera.Get();
  if (cam == nullptr)
    return 0.0f;
  const float aspect = cam->aspect();
  if (cam->orthographic()) {
    // The larger half extent is used, not the diagonal: a size of 10 at aspect 2 gives 20.
    const float half = cam->orthographicSize();
    return std::max(half, half * aspect);
  }
  // Distance is the height difference to spawnHeight, whatever way the camera looks. Near zero it
  // would shrink the view to a point, so 10 stands in.
  float d = std::fabs(cam->transform().position().y - spawnHeight);
  if (d < 0.1f)
    d = 10.0f;
  // e is half the view height at that distance, and the result is half the diagonal. With d 10, a
  // 90 degree field and aspect 2, the halves are 10 and 20 and the radius about 22.4.
  const float e = d * std::tan(glm::radians(cam->fieldOfView()) * 0.5f);
  return std::sqrt(e * e + (e * aspect) * (e * aspect));
}

bool OffScreenSpawner::IsOutsideCameraView(const glm::vec3& worldPos) const {
  const platform::Camera* cam = targetCamera.Get();
  if (cam == nullptr)
    return true;
  // Viewport coordinates run from 0 to 1 across the picture, and a negative z lies behind the
  // camera.
  const glm::vec3 v = cam->WorldToViewportPoint(worldPos);
  return v.z < 0.0f || v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f;
}

void OffScreenSpawner::Update() {
  // The ring follows the camera; between salvos nobody needs it, and drawing its random spread
  // every frame would only use up the fight's random sequence.
  if (!activeSessions.empty())
    RefreshSpawnPoints();
  std::erase_if(activeSessions, [this](const TargetSession& s) {
    return s.target.Get() == nullptr || s.missilesFired >= missilesPerTarget;
  });
  std::erase_if(spawnedObjects, [](const Handle<GameObject>& h) { return h.Get() == nullptr; });
  const float dt = platform::Time::deltaTime();
  // Firing may add no sessions, so the list stays put while it is walked.
  for (TargetSession& session : activeSessions) {
    // Readiness latches: a target that starts moving again after settling is still fired at.
    if (!session.isReady) {
      const platform::Rigidbody* body = session.rb.Get();
      if (body == nullptr || glm::length(body->velocity()) <= session.velocityThreshold)
        session.isReady = true;
    }
    if (!session.isReady)
      continue;
    session.timer -= dt;
    if (session.timer <= 0.0f) {
      // The timer restarts even if the launch is refused, so the next try comes a full interval
      // later. Only a real launch raises missilesFired, so a refusal does not shorten the salvo.
      session.timer = intervalBetweenMissiles;
      FireAtSession(session);
    }
  }
}

void OffScreenSpawner::Forget(platform::ObjectId missile) {
  std::erase_if(spawnedObjects,
                [missile](const Handle<GameObject>& h) { return h.id() == missile; });
}

GameObject* OffScreenSpawner::FireAtSession(TargetSession& session) {
  GameObject* target = session.target.Get();
  if (target == nullptr || spawnPoints.empty() || spawnPrefabs.empty() ||
      static_cast<int32_t>(spawnedObjects.size()) >= maxSpawnedObjects)
    return nullptr;
  const int32_t last = static_cast<int32_t>(spawnPrefabs.size()) - 1;
  // With a single template, the homing type 1 is clamped to index 0 and uses it too.
  const platform::TemplateRef& recipe =
      spawnPrefabs[static_cast<size_t>(std::clamp(missileType, 0, last))];
  if (recipe.empty())
    return nullptr;
  const glm::vec3 point = spawnPoints[static_cast<size_t>(
      Random::Shared().Range(0, static_cast<int>(spawnPoints.size())))];
  const glm::vec3 to = target->transform().position() - point;
  const float len = glm::length(to);
  // A target right at the launch point has no direction, and dividing by its length would give
  // invalid numbers.
  const glm::vec3 direction = len > platform::kEpsilon ? to / len : glm::vec3(0.0f, 0.0f, 1.0f);
  GameObject* missile =
      platform::Instantiate(recipe.name, point, platform::LookRotation(direction));
  if (missile == nullptr)
    return nullptr;
  // The callback holds a handle because the missile may outlive the spawner; it then finds nothing
  // and does nothing.
  const Handle<OffScreenSpawner> self(this);
  const platform::ObjectId id = missile->id();
  auto leave = [self, id] {
    if (OffScreenSpawner* spawner = self.Get())
      spawner->Forget(id);
  };
  // Whichever strike missile the template carries takes the salvo's damage.
  if (auto* arc = missile->GetComponent<ArcMissile>()) {
    arc->maxDamage = maxDamage;
    // The circle is laid flat on the ground: (0.6, -0.8) with a radius of 5 shifts the aim by 3 in
    // x and -4 in z.
    const glm::vec2 u = Random::Shared().InsideUnitCircle();
    arc->scatterOffset = glm::vec3(u.x * scatterRadius, 0.0f, u.y * scatterRadius);
    arc->currentTarget = Handle<GameObject>(target);
    arc->onExplode.push_back(leave);
  } else if (auto* homing = missile->GetComponent<HomingMissile>()) {
    homing->maxDamage = maxDamage;
    homing->SetCustomTarget(target);
    homing->onExplode.push_back(leave);
  } else if (auto* strike = missile->GetComponent<SuperWeaponMissile>()) {
    strike->maxDamage = maxDamage;
    const glm::vec2 u = Random::Shared().InsideUnitCircle();
    strike->SetInfos(direction, 300.0f, glm::vec3(u.x * scatterRadius, 0.0f, u.y * scatterRadius));
    strike->targetPos = Handle<GameObject>(target);
    strike->onExplode.push_back(leave);
  }
  // A missile with none of the three components is still counted here and holds its place until it
  // is destroyed.
  spawnedObjects.emplace_back(missile);
  session.missilesFired += 1;
  return missile;
}

}  // namespace kestrel
