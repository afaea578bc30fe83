/*
 * Drives a missile forward for a set time, then splits it into a ring of sub-missiles. FixedUpdate
 * holds the speed while Update counts the time, and DeployCluster ends both through hasDeployed.
 * It then freezes the body, plays the opening effects, calls SpawnSubMissile once per index and
 * removes the carrier shortly after.
 */
#include "weapons/ClusterMissile.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/AudioSource.h"
#include "weapons/MissilePropulsion.h"
#include "weapons/SubMissile.h"

namespace kestrel {

using platform::GameObject;
using platform::Random;

void ClusterMissile::Start() {
  audioSource = platform::Handle<platform::AudioSource>(GetComponent<platform::AudioSource>());
  platform::Rigidbody* body = GetComponent<platform::Rigidbody>();
  if (body == nullptr)
    body = gameObject().AddComponent<platform::Rigidbody>();
  body->SetUseGravity(true);
  body->SetDrag(0.5f);
  rb = platform::Handle<platform::Rigidbody>(body);
}

void ClusterMissile::FixedUpdate() {
  if (!isPropelling || hasDeployed)
    return;
  // Overwriting the velocity each step cancels what gravity and drag did to it, so those settings
  // from Start matter only when propulsion is off.
  if (platform::Rigidbody* body = rb.Get())
    body->SetVelocity(transform().forward() * thrustForce);
}

void ClusterMissile::Update() {
  if (hasDeployed)
    return;
  timer += platform::Time::deltaTime();
  if (timer >= timeToCluster)
    DeployCluster();
}

void ClusterMissile::DeployCluster() {
  if (hasDeployed)
    return;
  // Set first, so the split happens once even if DeployCluster is called again during the half
  // second before the carrier is destroyed.
  hasDeployed = true;
  isPropelling = false;
  if (platform::Rigidbody* body = rb.Get())
    body->SetIsKinematic(true);
  if (MissilePropulsion* propulsion = GetComponent<MissilePropulsion>())
    propulsion->StopPropulsion();
  if (platform::AudioSource* source = audioSource.Get(); source != nullptr && !clusterSound.empty())
    source->PlayOneShot(clusterSound);
  if (!clusterOpenEffect.empty())
    platform::Instantiate(clusterOpenEffect.name, transform().position(), glm::quat(1, 0, 0, 0));
  for (int i = 0; i < subMissileCount; ++i) SpawnSubMissile(i);
  platform::Destroy(&gameObject(), 0.5f);
}

GameObject* ClusterMissile::SpawnSubMissile(int index) {
  if (subMissilePrefab.empty()) {
    platform::LogError("There is no SubMissile");
    return nullptr;
  }
  Random& random = Random::Shared();
  // Spaces the bomblets evenly with up to 15 degrees of jitter: with 4 of them, index 1 lands
  // between 75 and 105 degrees. The max keeps a count of zero from dividing by zero when this is
  // called directly.
  const float angle =
      360.0f / static_cast<float>(std::max(subMissileCount, 1)) * static_cast<float>(index) +
      random.Range(-15.0f, 15.0f);
  // The same outward direction sets both the start position and the sideways push, so each bomblet
  // flies away from the centre. With a spreadRadius of 5 it starts 4 to 6 units out.
  const glm::vec3 d =
      glm::angleAxis(glm::radians(angle), glm::vec3(0.0f, 1.0f, 0.0f)) * transform().right();
  const glm::vec3 at = transform().position() + d * (random.Range(0.8f, 1.2f) * spreadRadius);
  GameObject* sub = platform::Instantiate(subMissilePrefab.name, at, transform().rotation());
  if (sub == nullptr)
    return nullptr;
  // Hands the carrier's damage on, replacing the value from the template.
  if (SubMissile* bomblet = sub->GetComponent<SubMissile>())
    bomblet->maxDamage = maxDamage;
  platform::Rigidbody* body = sub->GetComponent<platform::Rigidbody>();
  if (body == nullptr)
    body = sub->AddComponent<platform::Rigidbody>();
  body->SetUseGravity(true);
  body->SetDrag(0.1f);
  body->SetAngularDrag(0.3f);
  const glm::vec3 push = glm::vec3(0.0f, 1.0f, 0.0f) * (random.Range(1.0f - randomForceVariation,
                                                                     1.0f + randomForceVariation) *
                                                        downwardForce * 1.5f) +
                         transform().forward() * (random.Range(0.5f, 0.8f) * thrustForce) +
                         d * (random.Range(0.3f, 0.6f) * lateralForce);
  // VelocityChange ignores mass, so push is a change of speed and bomblets of different weight
  // scatter alike.
  body->AddForce(push, platform::ForceMode::VelocityChange);
  // Each axis draws its own spin from -1.5 to 1.5 times randomTorque, so the bomblets tumble
  // differently.
  const float spin = 1.5f * randomTorque;
  const glm::vec3 torque(random.Range(-spin, spin), random.Range(-spin, spin),
                         random.Range(-spin, spin));
  body->AddTorque(torque, platform::ForceMode::VelocityChange);
  return sub;
}

}  // namespace kestrel
