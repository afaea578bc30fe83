// The cost of air support in a fight at full load: the 300-unit fight of CombatBench, once
// alone (Arg 0) and once with an air strike and a support helicopter always in the air
// (Arg 1). Compare game_logic_us of the two runs.
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "bench/support/RingFight.h"
#include "combat/CombatComponents.h"
#include "combat/GameContent.h"
#include "enemies/EnemyComponents.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/present/PresentComponents.h"
#include "platform/ui/UiComponents.h"
#include "sim/FightSimulation.h"
#include "state/GameManager.h"
#include "weapons/AirCraftController.h"

namespace kestrel {
namespace {

void LoadContentOnce() {
  static bool loaded = false;
  if (loaded)
    return;
  loaded = true;
  platform::SetLogEcho(false);
  platform::HeadlessRuntime runtime;
  RegisterGameComponents();
  const char* dir = std::getenv("KESTREL_CONTENT_DIR");
  LoadFightContent(dir != nullptr ? dir : KESTREL_SOURCE_DIR "/content");
}

void BM_AirSupportIn300UnitFight(benchmark::State& state) {
  LoadContentOnce();
  const int units = 300;
  const bool airSupport = state.range(0) != 0;
  bench::RingFight fight(units);
  if (!fight.error().empty()) {
    state.SkipWithError(fight.error().c_str());
    return;
  }

  platform::Handle<platform::GameObject> aircraft, heli;
  for (auto _ : state) {
    state.PauseTiming();
    // Support always in the air: a new strike once one has gone, a new helicopter likewise.
    if (airSupport && (aircraft.Get() == nullptr || !aircraft->activeSelf()))
      aircraft = platform::Handle<platform::GameObject>(
          platform::Instantiate("StrikeAircraft", {-500, 0, 0}, glm::quat(1, 0, 0, 0)));
    if (airSupport && heli.Get() == nullptr)
      heli = platform::Handle<platform::GameObject>(
          platform::Instantiate("SupportHelicopter", {0, 15, 30}, glm::quat(1, 0, 0, 0)));
    state.ResumeTiming();
    fight.RunTimedFrame();
  }
  fight.Report(state);
}
BENCHMARK(BM_AirSupportIn300UnitFight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace kestrel
