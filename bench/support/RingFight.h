#pragma once

// A fight at full load for the benches: `units` living units (soldiers, tanks, drones, boats)
// walking ring paths round the friendly unit and firing at it, all out and firing, with the
// friendly unit kept alive. The physics step is bracketed by two clocks so that a bench can
// tell it apart from the game logic. The fight's content must be loaded first.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/base/DataFolder.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/HeadlessRuntime.h"

namespace kestrel::bench {

// Thread CPU time: the machine running the benchmark may be busy with other work.
struct ThreadClock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ThreadClock, duration>;
  static time_point now();
};

class RingFight {
 public:
  explicit RingFight(int units);
  ~RingFight();
  RingFight(const RingFight&) = delete;
  RingFight& operator=(const RingFight&) = delete;

  // Empty once the fight is under way; otherwise why the level could not be built.
  const std::string& error() const { return error_; }

  // One frame, timed on the thread clock (added to the frame total).
  void RunTimedFrame();

  // Takes the clocks out and reports per frame: the whole frame, the physics step, the game
  // logic (the frame without the physics step), units alive and physics bodies.
  void Report(benchmark::State& state);

 private:
  // Two systems bracketing the physics world in the engine's system order: the time between
  // them is the physics step (with the contact reports it delivers).
  class StepClock : public platform::EngineSystem {
   public:
    explicit StepClock(StepClock* start = nullptr) : start_(start) {}
    void OnFixedStep(float) override;
    ThreadClock::time_point began{};
    ThreadClock::duration spent{};

   private:
    StepClock* start_;
  };

  void RemoveClocks();

  platform::ScopedTempDataFolder data_;
  platform::HeadlessRuntime runtime_{platform::EngineOptions{}, 1.0f / 60.0f};
  StepClock before_;
  StepClock after_{&before_};
  bool clocksIn_ = false;
  ThreadClock::duration total_{};
  int64_t frames_ = 0;
  std::string error_;
};

}  // namespace kestrel::bench
