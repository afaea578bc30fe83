#pragma once

#include <functional>

#include "platform/core/Engine.h"

namespace kestrel::platform {

// Steps the engine with a fixed frame time and no sleeping: the runtime of tests, simulations
// and tools. The desktop front-end drives the same Engine::Step with measured frame times.
class HeadlessRuntime {
 public:
  explicit HeadlessRuntime(EngineOptions options = {}, float frameTime = 1.0f / 60.0f);

  Engine& engine() { return engine_; }
  float frameTime() const { return frameTime_; }
  void SetFrameTime(float seconds) { frameTime_ = seconds; }

  void RunFrame() { engine_.Step(frameTime_); }
  void RunFrames(int count);
  // Frames until at least `seconds` of unscaled time have passed.
  void RunSeconds(float seconds);
  // Frames until `done` holds or `maxFrames` ran; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);

 private:
  Engine engine_;
  float frameTime_;
};

}  // namespace kestrel::platform
