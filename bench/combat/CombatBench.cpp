// A fight at full load: 300 living units (soldiers, tanks, drones, boats) walking long paths
// round the friendly unit and firing at it, with physics (kinematic unit bodies, dynamic
// trigger bullets). Reported per frame: the whole frame, the physics step alone, and the game
// logic (the frame without the physics step).
#include <cstdlib>

#include <benchmark/benchmark.h>

#include "bench/support/RingFight.h"
#include "combat/CombatComponents.h"
#include "combat/GameContent.h"
#include "enemies/EnemyComponents.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/present/PresentComponents.h"
#include "platform/ui/UiComponents.h"
#include "state/GameManager.h"

namespace kestrel {
namespace {

void LoadContentOnce() {
  static bool loaded = false;
  if (loaded)
    return;
  loaded = true;
  platform::SetLogEcho(false);
  platform::HeadlessRuntime runtime;
  platform::RegisterPhysicsComponents();
  platform::RegisterCameraComponents();
  platform::RegisterUiComponents();
  platform::RegisterPresentComponents();
  RegisterStateComponents();
  RegisterCombatComponents();
  RegisterEnemyComponents();
  const char* dir = std::getenv("KESTREL_CONTENT_DIR");
  LoadGameContent(dir != nullptr ? dir : KESTREL_SOURCE_DIR "/content");
}

void BM_FightWith300Units(benchmark::State& state) {
  LoadContentOnce();
  const int units = static_cast<int>(state.range(0));
  bench::RingFight fight(units);
  if (!fight.error().empty()) {
    state.SkipWithError(fight.error().c_str());
    return;
  }

  for (auto _ : state) {
    fight.RunTimedFrame();
  }
  fight.Report(state);
}
BENCHMARK(BM_FightWith300Units)->Arg(300)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace kestrel
