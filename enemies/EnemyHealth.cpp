/*
 * Keeps a target's health and mirrors it on a slider whose pivot turns with the camera. Start sets
 * the slider's maximum before its first value. TakeDamage then updates both, and reaching 0
 * latches isDead and schedules removal.
 */
#include "enemies/EnemyHealth.h"

#include <algorithm>

#include "platform/base/MathUtil.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/ui/Slider.h"

namespace kestrel {

void EnemyHealth::Awake() {
  currentHealth = maxHealth;
}

void EnemyHealth::Start() {
  currentHealth = maxHealth;
  if (platform::Slider* bar = healthBar.Get())
    bar->SetMaxValue(maxHealth);
  ShowHealth();
  if (mainCamera.Get() == nullptr) {
    if (platform::Camera* camera = platform::Camera::main())
      mainCamera = &camera->gameObject();
  }
}

void EnemyHealth::ShowHealth() {
  if (platform::Slider* bar = healthBar.Get())
    bar->SetValue(currentHealth);
}

void EnemyHealth::Update() {
  platform::GameObject* pivot = healthBarPivot.Get();
  platform::GameObject* camera = mainCamera.Get();
  if (pivot == nullptr || camera == nullptr)
    return;
  const glm::vec3 away = pivot->transform().position() - camera->transform().position();
  // Skips the turn when pivot and camera are within 0.0001 units, where no usable direction
  // exists.
  if (glm::dot(away, away) > 1e-8f)
    pivot->transform().SetRotation(platform::LookRotation(away));
}

void EnemyHealth::TakeDamage(float amount) {
  if (isDead)
    return;
  // With 100 health, 130 damage leaves 0, and -20 leaves 100.
  currentHealth = std::clamp(currentHealth - amount, 0.0f, maxHealth);
  ShowHealth();
  if (currentHealth <= 0.0f) {
    isDead = true;
    // The bar is a separate handle and need not be a child, so it gets its own removal.
    if (platform::Slider* bar = healthBar.Get())
      platform::Destroy(&bar->gameObject(), deathDelay);
    platform::Destroy(&gameObject(), deathDelay);
  }
}

}  // namespace kestrel
