#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class ParticleEffect;
}  // namespace kestrel::platform

namespace kestrel {

// The chest box's drop-and-open animation, replayed from the start each time the box is shown.
// Every tween it starts is killed when the box is hidden or destroyed, so none outlives it.
class ChestDropController : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<GO> chestParent, chestLid, rewardButton;
  float dropHeight = 6.0f;
  float dropDuration = 1.0f;
  H<platform::ParticleEffect> spark;
  float lidOpenAngle = -110.0f;
  float lidOpenDuration = 0.6f;
  float lidDelay = 0.3f;
  float buttonScaleDuration = 0.4f;
  glm::vec3 chestStartPos{0.0f, 400.0f, 135.0f};
  glm::vec3 lidClosedRotation{0.0f};

  void PlaySequence();
  void StopAll();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace kestrel
