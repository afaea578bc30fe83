#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel::platform {
class AudioSource;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// A support missile that flies straight for a few seconds and then bursts into sub-missiles
// thrown up and outwards all round.
class ClusterMissile : public platform::Component {
 public:
  float thrustForce = 50.0f;
  float timeToCluster = 3.0f;
  platform::TemplateRef subMissilePrefab;
  int32_t subMissileCount = 8;
  float spreadRadius = 2.0f;
  float downwardForce = 10.0f;
  float lateralForce = 5.0f;
  float randomForceVariation = 0.3f;
  float randomTorque = 10.0f;
  platform::TemplateRef clusterOpenEffect;
  std::string clusterSound;
  float timer = 0.0f;
  bool hasDeployed = false;
  bool isPropelling = true;
  platform::Handle<platform::AudioSource> audioSource;
  platform::Handle<platform::Rigidbody> rb;
  float maxDamage = 0.0f;

  void DeployCluster();
  // The sub-missile made, or nullptr.
  platform::GameObject* SpawnSubMissile(int index);
  void StopPropulsion() { isPropelling = false; }

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
};

}  // namespace kestrel
