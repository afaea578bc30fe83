/*
 * Runs a one-shot timer on unscaled time: Play zeroes the clock and counts the start, Update
 * advances it and ends the run at `duration`, and runProgress reports the share covered so far.
 */
#include "platform/present/ScreenEffect.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace kestrel::platform {

void ScreenEffect::Play() {
  running_ = true;
  runTime_ = 0.0f;
  ++playCount_;
}

float ScreenEffect::runProgress() const {
  // With a zero duration there is no share to compute; the next Update ends such a run.
  if (!running_ || duration <= 0)
    return 0.0f;
  return std::clamp(runTime_ / duration, 0.0f, 1.0f);
}

void ScreenEffect::Update() {
  if (!running_)
    return;
  runTime_ += Time::unscaledDeltaTime();
  if (runTime_ >= duration) {
    running_ = false;
    runTime_ = 0.0f;
  }
}

ScreenEffect* ScreenEffect::Find(std::string_view effect) {
  if (!Engine::HasCurrent())
    return nullptr;
  for (ScreenEffect* e : FindObjectsOfType<ScreenEffect>()) {
    if (e->isActiveAndEnabled() && e->effect == effect)
      return e;
  }
  return nullptr;
}

}  // namespace kestrel::platform
