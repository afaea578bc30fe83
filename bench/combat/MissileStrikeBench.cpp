// The cost of a missile strike on top of a fight: the autopilot's fight on one level from 20 s
// of level time, measured for 120 frames either as it is or with eight cluster bomblets and
// three strike missiles in flight high above it. Reported per frame: thread CPU time and heap
// allocations, counted at the C allocator (see AllocationCounter.h).

#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "bench/support/FightSessionSupport.h"
#include "enemies/Enemy.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "sim/FightSimulation.h"
#include "weapons/ClusterMissile.h"
#include "weapons/SubMissile.h"
#include "weapons/SuperWeaponMissile.h"

namespace kestrel {
namespace {

using bench::AllocationCount;
using bench::ThreadMicros;

// Eight bomblets from a cluster burst and three strike missiles steering at a far point, all
// well above the fight so that they stay in the air for the measured stretch.
void LaunchStrike() {
  platform::GameObject* cluster =
      platform::Instantiate("ClusterSupportMissile", {0, 300, 0}, glm::quat(1, 0, 0, 0));
  if (auto* c = cluster != nullptr ? cluster->GetComponent<ClusterMissile>() : nullptr)
    c->DeployCluster();
  platform::GameObject* far = platform::CreateObject("StrikeAim");
  far->transform().SetPosition({0, 300, 5000});
  for (float x : {-30.0f, 0.0f, 30.0f}) {
    platform::GameObject* go =
        platform::Instantiate("StrikeMissile", {x, 320, 0}, glm::quat(1, 0, 0, 0));
    if (auto* m = go != nullptr ? go->GetComponent<SuperWeaponMissile>() : nullptr) {
      m->SetInfos({0, 0, 1}, 300.0f, glm::vec3(0.0f));
      m->targetPos = platform::Handle<platform::GameObject>(far);
    }
  }
}

void BM_FightFrames(benchmark::State& state) {
  platform::SetLogEcho(false);
  const bool strike = state.range(1) != 0;
  FightSession session(bench::BenchFightOptions(static_cast<int>(state.range(0))));
  if (!session.Begin().ok()) {
    state.SkipWithError("the level could not be opened");
    return;
  }
  bench::StepUntilLevelTime(session, 20.0f);
  if (strike)
    LaunchStrike();
  // Past the first frames of the new objects and the burst's end, as in the fight.
  for (int i = 0; i < 40; ++i) session.Step();
  uint64_t allocations = 0;
  double micros = 0.0;
  int64_t frames = 0;
  for (auto _ : state) {
    const uint64_t before = AllocationCount();
    const double start = ThreadMicros();
    const bool running = session.Step();
    micros += ThreadMicros() - start;
    allocations += AllocationCount() - before;
    ++frames;
    if (!running) {
      state.SkipWithError("the fight ended inside the measured stretch");
      break;
    }
  }
  state.counters["frame_us"] = frames > 0 ? micros / static_cast<double>(frames) : 0.0;
  state.counters["allocationsPerFrame"] =
      frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
  state.counters["units"] = static_cast<double>(platform::FindObjectsOfType<Enemy>().size());
  state.counters["inFlight"] =
      static_cast<double>(platform::FindObjectsOfType<SubMissile>().size() +
                          platform::FindObjectsOfType<SuperWeaponMissile>().size());
}
BENCHMARK(BM_FightFrames)
    ->ArgsProduct({{5, 9}, {0, 1}})
    ->ArgNames({"level", "strike"})
    ->Iterations(120)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel
