// A whole fight played by the autopilot, headless: simulated seconds per wall second on one
// core, and heap allocations per frame once the fight is under way. Allocations are counted at
// the C allocator (see AllocationCounter.h), so memory that libraries ask for themselves counts
// as well as operator new.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FightSessionSupport.h"
#include "platform/base/Log.h"
#include "sim/FightSimulation.h"

namespace kestrel {
namespace {

using bench::AllocationCount;
using bench::BenchFightOptions;

// The whole fight, from the start panel to the end panel; the second argument records it as a
// replay (the recorder's cost is the difference).
void BM_Fight(benchmark::State& state) {
  platform::SetLogEcho(false);
  const int level = static_cast<int>(state.range(0));
  const bool record = state.range(1) != 0;
  double simulated = 0.0, wall = 0.0;
  int64_t frames = 0;
  std::vector<ReplayInput> tape;
  for (auto _ : state) {
    FightOptions options = BenchFightOptions(level);
    tape.clear();
    if (record)
      options.record = &tape;
    FightSession session(options);
    if (!session.Begin().ok()) {
      state.SkipWithError("the level could not be opened");
      return;
    }
    wall += bench::PlayToEnd(session);
    const FightSummary s = session.Summary();
    simulated += s.simulatedSeconds;
    frames += s.frames;
    state.counters["levelTime"] = s.levelTime;
    state.counters["victory"] = s.outcome == FightSummary::Outcome::Victory ? 1 : 0;
  }
  state.counters["simSecondsPerWallSecond"] = simulated / wall;
  state.counters["usPerFrame"] = wall / static_cast<double>(frames) * 1e6;
}
BENCHMARK(BM_Fight)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {0}})
    ->Args({9, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Frames in steady combat: from 20 s of level time for 15 s, counting allocations, on every
// level whose fight lasts that long (level 10 is the longest).
void BM_SteadyCombatFrames(benchmark::State& state) {
  platform::SetLogEcho(false);
  const int level = static_cast<int>(state.range(0));
  FightSession session(BenchFightOptions(level));
  if (!session.Begin().ok()) {
    state.SkipWithError("the level could not be opened");
    return;
  }
  bench::StepUntilLevelTime(session, 20.0f);
  // KESTREL_TRACE_ALLOCATIONS=1 prints a backtrace for each allocation in the measured frames.
  const bool traced = std::getenv("KESTREL_TRACE_ALLOCATIONS") != nullptr;
  uint64_t allocations = 0;
  int64_t frames = 0;
  int64_t allocatingFrames = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    bench::TraceAllocations(traced);
    const bool running = session.Step();
    bench::TraceAllocations(false);
    const uint64_t made = AllocationCount() - before;
    allocations += made;
    allocatingFrames += made > 0 ? 1 : 0;
    ++frames;
    if (!running) {
      state.SkipWithError("the fight ended inside the measured stretch");
      break;
    }
  }
  state.counters["allocationsPerFrame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  // Allocations come in bursts (a wave's new unit, a pool growing to a new peak); this tells
  // how many frames have any.
  state.counters["allocatingFrames"] = static_cast<double>(allocatingFrames);
}
BENCHMARK(BM_SteadyCombatFrames)->DenseRange(3, 10)->Iterations(750)->Unit(benchmark::kMicrosecond);

// Six projectile cards equipped (second argument 1) against none, on the same fight: the
// cards run once per pooled projectile, so the two should play at nearly the same speed.
const std::vector<std::string> kProjectileCards = {"SH03", "SH06", "SH11", "RO06", "RO12", "MI04"};

void BM_FightWithCards(benchmark::State& state) {
  platform::SetLogEcho(false);
  double simulated = 0.0, wall = 0.0;
  for (auto _ : state) {
    FightOptions options = BenchFightOptions(static_cast<int>(state.range(0)));
    if (state.range(1) != 0)
      options.cards = kProjectileCards;
    FightSession session(options);
    if (!session.Begin().ok()) {
      state.SkipWithError("the level could not be opened");
      return;
    }
    wall += bench::PlayToEnd(session);
    simulated += session.Summary().simulatedSeconds;
  }
  state.counters["simSecondsPerWallSecond"] = simulated / wall;
}
BENCHMARK(BM_FightWithCards)
    ->Args({9, 0})
    ->Args({9, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Steady combat with the six cards: still no allocations once the pools are warm.
void BM_SteadyCombatFramesWithCards(benchmark::State& state) {
  platform::SetLogEcho(false);
  FightOptions options = BenchFightOptions(static_cast<int>(state.range(0)));
  options.cards = kProjectileCards;
  FightSession session(options);
  if (!session.Begin().ok()) {
    state.SkipWithError("the level could not be opened");
    return;
  }
  bench::StepUntilLevelTime(session, 20.0f);
  uint64_t allocations = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    if (!session.Step()) {
      state.SkipWithError("the fight ended inside the measured stretch");
      break;
    }
    allocations += AllocationCount() - before;
    ++frames;
  }
  state.counters["allocationsPerFrame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_SteadyCombatFramesWithCards)->Arg(10)->Iterations(750)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel
