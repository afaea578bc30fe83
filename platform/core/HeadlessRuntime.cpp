/*
 * Drives the engine by repeated steps of one frame time, bounded by a count, the unscaled clock or
 * a condition.
 */
#include "platform/core/HeadlessRuntime.h"

namespace kestrel::platform {

HeadlessRuntime::HeadlessRuntime(EngineOptions options, float frameTime)
    : engine_(options), frameTime_(frameTime) {}

void HeadlessRuntime::RunFrames(int count) {
  for (int i = 0; i < count; ++i) engine_.Step(frameTime_);
}

void HeadlessRuntime::RunSeconds(float seconds) {
  const double end = engine_.unscaledTime() + seconds - 1e-6;
  while (engine_.unscaledTime() < end) engine_.Step(frameTime_);
}

// The condition is tested before each step and once after the last, so zero frames still test it.
bool HeadlessRuntime::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done())
      return true;
    engine_.Step(frameTime_);
  }
  return done();
}

}  // namespace kestrel::platform
