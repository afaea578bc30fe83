/*
 * Runs a repeating cycle in which a soldier is created, runs and dies. The Loop routine draws the
 * random waits and creates and destroys the objects, while Update moves the soldier on each frame.
 * They share isRunning and currentSoldier: Loop stores the handle before raising the flag and
 * lowers the flag before the death, so movement stops there.
 */
#include "enemies/SoldierSpawnerAndController.h"

#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/present/Animator.h"

namespace kestrel {

namespace {
constexpr float kCleanUpDelay = 5.0f;

float Between(const glm::vec2& range) {
  return platform::Random::Shared().Range(range.x, range.y);
}
}  // namespace

void SoldierSpawnerAndController::Start() {
  StartRoutine(Loop());
}

void SoldierSpawnerAndController::Update() {
  if (!isRunning)
    return;
  // The direction is the spawner's forward, not the soldier's. A soldier that is already gone
  // resolves to null and is not moved.
  if (platform::GameObject* soldier = currentSoldier.Get()) {
    platform::Transform& t = soldier->transform();
    t.SetPosition(t.position() + transform().forward() * moveSpeed * platform::Time::deltaTime());
  }
}

platform::Routine SoldierSpawnerAndController::Loop() {
  while (true) {
    co_await platform::WaitForSeconds{Between(spawnDelay)};
    if (soldierTemplate.empty() ||
        platform::TemplateLibrary::Instance().Find(soldierTemplate.name) == nullptr) {
      continue;  // nothing to show; keep the loop's rhythm in case content is fixed live
    }
    platform::GameObject* soldier = platform::Instantiate(
        soldierTemplate.name, transform().position(), transform().rotation(), &transform());
    currentSoldier = soldier;
    platform::Animator* animator =
        soldier != nullptr ? soldier->GetComponentInChildren<platform::Animator>(true) : nullptr;
    soldierAnimator = animator;
    isRunning = true;
    co_await platform::WaitForSeconds{Between(runDuration)};
    isRunning = false;
    platform::GameObject* running = currentSoldier.Get();
    if (running == nullptr)
      continue;
    if (platform::Animator* a = soldierAnimator.Get())
      a->SetInteger("die", platform::Random::Shared().Range(1, 4));
    const float a = static_cast<float>(platform::Random::Shared().Range(-1, 1));
    const float b = static_cast<float>(platform::Random::Shared().Range(-1, 1));
    const glm::vec3 at = running->transform().position() + glm::vec3(2.0f * a, 1.0f, 2.0f * b);
    platform::GameObject* blast = nullptr;
    if (!Explosion.empty() && platform::TemplateLibrary::Instance().Find(Explosion.name) != nullptr)
      blast = platform::Instantiate(Explosion.name, at, glm::quat(1, 0, 0, 0));
    CurrentExplo = blast;
    // Body and blast stay for 5 seconds while the loop goes on. The next wait can be as short as 2
    // seconds by default, so a new soldier may take over currentSoldier before the old body is
    // gone.
    platform::Destroy(running, kCleanUpDelay);
    if (blast != nullptr)
      platform::Destroy(blast, kCleanUpDelay);
  }
}

}  // namespace kestrel
