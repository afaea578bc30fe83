#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Slider;
}

namespace kestrel {

// A target of the first-person gun kit: health with a bar that faces the camera; removed
// `deathDelay` seconds after its health reaches 0.
class EnemyHealth : public platform::Component {
 public:
  float maxHealth = 100.0f;
  float currentHealth = 0.0f;
  platform::Handle<platform::Slider> healthBar;
  platform::Handle<platform::GameObject> healthBarPivot;
  platform::Handle<platform::GameObject> mainCamera;
  float deathDelay = 2.0f;
  bool isDead = false;

  // Ignored once dead; health stays within [0, maxHealth] (negative amounts heal).
  void TakeDamage(float amount);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void ShowHealth();
};

}  // namespace kestrel
