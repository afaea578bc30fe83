#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Animator;
}

namespace kestrel {

// Scenery: a soldier appears at this point every few seconds, runs straight ahead and dies in
// an explosion, for ever.
class SoldierSpawnerAndController : public platform::Component {
 public:
  platform::TemplateRef soldierTemplate;
  platform::TemplateRef Explosion;
  platform::Handle<platform::GameObject> CurrentExplo;
  glm::vec2 spawnDelay{2.0f, 5.0f};
  glm::vec2 runDuration{4.0f, 6.0f};
  float moveSpeed = 3.0f;
  platform::Handle<platform::GameObject> currentSoldier;
  platform::Handle<platform::Animator> soldierAnimator;
  bool isRunning = false;

  void Start() override;
  void Update() override;

 private:
  platform::Routine Loop();
};

}  // namespace kestrel
