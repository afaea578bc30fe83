/*
 * Swings the turret to random angles until StopTank ends the loop, rocks the body once and turns
 * the turret back to its zero rotation. Tweens do the moving; the routine only picks angles and
 * waits.
 */
#include "enemies/TankTurretController.h"

#include "platform/base/Random.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace kestrel {

using platform::Ease;

void TankTurretController::Start() {
  looking_ = true;
  loop_ = StartRoutine(LookAround());
}

platform::Routine TankTurretController::LookAround() {
  for (;;) {
    const float r = platform::Random::Shared().Range(-maxYRotation, maxYRotation);
    platform::GameObject* t = turret.Get();
    // Without a tween runner (a headless fight) the turret simply keeps still.
    if (t != nullptr && platform::TweenManager::Current() != nullptr) {
      platform::LocalRotateTo(t->transform(), glm::vec3(0.0f, r, 0.0f), rotationDuration)
          .SetEase(Ease::InOutSine);
    }
    // The wait covers the turn as well as the pause: with a turn of 2 seconds and a pause of 1, a
    // new angle is picked every 3 seconds, after the last turn has had time to finish.
    co_await platform::WaitForSeconds{rotationDuration + pauseBetweenMoves};
  }
}

void TankTurretController::StopTank() {
  const bool tweens = platform::TweenManager::Current() != nullptr;
  if (platform::GameObject* body = tankBody.Get(); body != nullptr && tweens) {
    platform::Transform& bt = body->transform();
    platform::TweenHandle tilt = platform::NewSequence();
    tilt.Append(platform::LocalRotateTo(bt, glm::vec3(tiltAmount, 0.0f, 0.0f), tiltDuration)
                    .SetEase(Ease::OutCubic));
    tilt.Append(
        platform::LocalRotateTo(bt, glm::vec3(0.0f), tiltReturnDuration).SetEase(Ease::InOutCubic));
  }
  // The loop must stop before the turret is sent home, or its next pass would start another swing.
  StopRoutine(loop_);
  looking_ = false;
  if (platform::GameObject* t = turret.Get(); t != nullptr && tweens) {
    // Ends a swing still under way, which would otherwise compete with the return turn for the
    // same rotation.
    platform::TweenManager::Current()->KillTarget(t->id());
    platform::LocalRotateTo(t->transform(), glm::vec3(0.0f), rotationDuration)
        .SetEase(Ease::OutBack);
  }
}

}  // namespace kestrel
