// The balance run's scaling: the same 40 fights (levels 1 to 10, the first and the best guns,
// two seeds) over 1, 2, ... worker processes. Pin the program to the cores to measure
// (taskset -c 11,12 ...) and compare fightsPerSecond with J workers against J times one
// worker's.

#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/base/Log.h"
#include "platform/base/WorkerProcesses.h"
#include "sim/BalanceReport.h"
#include "sim/FightSimulation.h"

namespace kestrel {
namespace {

void BM_BalanceWorkers(benchmark::State& state) {
  platform::SetLogEcho(false);
  const int workers = static_cast<int>(state.range(0));
  const std::vector<GunSet> guns{{1, 0, 0}, {15, 15, 10}};
  std::vector<int32_t> levels;
  for (int32_t l = 1; l <= 10; ++l) levels.push_back(l);
  const std::vector<BalanceJob> jobs = PlanBalance(levels, guns, 2);
  double simulated = 0.0, wall = 0.0;
  int64_t fights = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const platform::Status s = platform::RunInWorkerProcesses(
        static_cast<int>(jobs.size()), workers,
        [&](int index) {
          const BalanceJob& job = jobs[jobs.size() - 1 - static_cast<size_t>(index)];
          FightOptions o;
          o.level = job.level;
          o.seed = job.seed;
          o.guns = guns[static_cast<size_t>(job.gunSet)];
          o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
          o.maxSeconds = 900.0f;
          FightSession session(o);
          if (!session.Begin().ok())
            return std::string("0");
          return std::to_string(session.Run().simulatedSeconds);
        },
        [&](int, std::string_view text) { simulated += std::stod(std::string(text)); });
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!s.ok()) {
      state.SkipWithError(s.error().message.c_str());
      return;
    }
    fights += static_cast<int64_t>(jobs.size());
  }
  state.counters["fightsPerSecond"] = static_cast<double>(fights) / wall;
  state.counters["simSecondsPerWallSecond"] = simulated / wall;
}
BENCHMARK(BM_BalanceWorkers)
    ->DenseRange(1, 4)
    ->Arg(platform::AvailableCores())
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
}  // namespace kestrel
