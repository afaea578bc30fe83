#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel::platform {
class Camera;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

enum class SpawnPlane : int32_t { HorizontalXZ = 0, VerticalXY = 1, VerticalYZ = 2 };

// One target of a salvo, and how far its salvo has got.
struct TargetSession {
  platform::Handle<platform::GameObject> target;
  int32_t missilesFired = 0;
  float timer = 0.0f;
  bool isReady = false;
  platform::Handle<platform::Rigidbody> rb;
  float velocityThreshold = 2.0f;
};

// Launches strike missiles at added targets one after another from a ring of points just
// outside the camera's view, so that they arrive from off screen.
class OffScreenSpawner : public platform::Component {
 public:
  platform::Handle<platform::Camera> targetCamera;
  int32_t spawnPointCount = 8;
  float offsetFromEdge = 2.0f;
  float spawnRadius = 15.0f;
  float randomSpread = 0.5f;
  platform::BlockVector<platform::TemplateRef> spawnPrefabs;  // by missile type
  int32_t maxSpawnedObjects = 20;
  int32_t missilesPerTarget = 3;
  float intervalBetweenMissiles = 0.5f;
  float targetReadyVelocityThreshold = 2.0f;
  float scatterRadius = 5.0f;
  float spawnHeight = 0.0f;
  bool useProjectedHeight = false;
  glm::vec3 forwardPos{0.0f, 0.0f, 100.0f};
  int32_t missileType = 0;
  std::vector<glm::vec3> spawnPoints;
  std::vector<platform::Handle<platform::GameObject>> spawnedObjects;
  std::vector<TargetSession> activeSessions;
  SpawnPlane spawnPlane = SpawnPlane::HorizontalXZ;
  float maxDamage = 0.0f;

  void AddTarget(platform::GameObject* newTarget, bool homing);
  void RefreshSpawnPoints();
  glm::vec3 GetOffScreenPoint(float angleDegrees) const;
  float CalculateEffectiveRadius() const;
  // The missile launched, or nullptr when it has to wait.
  platform::GameObject* FireAtSession(TargetSession& session);
  void ClearAllTargets() { activeSessions.clear(); }
  std::vector<glm::vec3> GetSpawnPoints() const { return spawnPoints; }
  bool IsOutsideCameraView(const glm::vec3& worldPos) const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Forget(platform::ObjectId missile);
};

}  // namespace kestrel
