// Whole frames of the busiest authored fight on the desktop front-end at 1280x720: the level
// and moment with the most units alive at once (found by playing every level headless first),
// then drawn at each render quality. Run under Xvfb with software GL pinned to two cores (one
// command line):
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 taskset -c 2,3
//     xvfb-run -a -s "-screen 0 1280x720x24"
//     build/release/bench/desktop/bench_desktop --benchmark_filter=Fight
// Reports frames per second (whole frames: game step and drawing) and, with each pass waited
// for, the milliseconds of the frame spent on the scene, effects, UI and text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/FightSessionSupport.h"
#include "combat/LevelHandler.h"
#include "effects/DevicePerformanceDetector.h"
#include "enemies/Enemy.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/present/RenderQuality.h"
#include "platform/tween/TweenManager.h"
#include "sim/FightSimulation.h"

namespace kestrel {
namespace {

int LiveEnemies() {
  int n = 0;
  for (Enemy* e : platform::FindObjectsOfType<Enemy>()) n += e->isActiveAndEnabled() ? 1 : 0;
  return n;
}

struct Busiest {
  int level = 1;
  float time = 0;
  int units = 0;
};

// Every level played headless for its first four minutes; the frame with most units alive.
Busiest FindBusiest() {
  Busiest best;
  for (int level = 1; level <= 10; ++level) {
    FightOptions options = bench::BenchFightOptions(level);
    options.maxSeconds = 240;
    FightSession session(options);
    if (!session.Begin().ok())
      continue;
    while (session.Step()) {
      const int n = LiveEnemies();
      LevelHandler* l = LevelHandler::instance();
      if (n > best.units && l != nullptr) {
        best = {level, l->timer, n};
      }
    }
  }
  return best;
}

// The app with the busiest fight brought up to its busiest moment, made once for every bench.
struct FightOnScreen {
  Busiest busiest;
  std::string defaultPreset;
  std::unique_ptr<platform::ScopedTempDataFolder> folder;
  std::unique_ptr<platform::DesktopApp> app;
  std::unique_ptr<platform::TweenManager> tweens;
  std::string error;

  FightOnScreen() {
    platform::SetLogEcho(false);
    busiest = FindBusiest();
    folder = std::make_unique<platform::ScopedTempDataFolder>();
    platform::DesktopOptions desktop;
    desktop.width = 1280;
    desktop.height = 720;
    desktop.hidden = true;
    desktop.vsync = false;
    desktop.targetFrameRate = 0;
    desktop.audio = false;
    desktop.resizable = false;
    auto created = platform::DesktopApp::Create(desktop);
    if (!created) {
      error = created.error().message;
      return;
    }
    app = std::move(*created);
    tweens = std::make_unique<platform::TweenManager>(app->engine());
    FightOptions options = bench::BenchFightOptions(busiest.level);
    options.privateDataFolder = false;
    if (auto status = PrepareFight(app->engine(), options); !status.ok()) {
      error = status.error().message;
      app.reset();
      return;
    }
    // Headless up to the moment, then a second of drawn frames to settle the caches.
    for (int i = 0; i < 200000; ++i) {
      LevelHandler* l = LevelHandler::instance();
      if (l != nullptr && l->timer >= busiest.time)
        break;
      app->engine().Step(options.frameTime);
    }
    for (int i = 0; i < 60; ++i) app->RunFrame(1.0f / 60.0f);
    // What the game's quality setting picks for this machine on a first start (its levels 1..3
    // are the presets Low, Medium and High).
    const int level = DevicePerformanceDetector::GetPerformanceLevel();
    defaultPreset = platform::DefaultRenderPresets()[level == 2 ? 0 : level == 1 ? 1 : 2].name;
  }
};

FightOnScreen& Fight() {
  static FightOnScreen fight;
  return fight;
}

void Report(benchmark::State& state, FightOnScreen& f, int units) {
  const platform::RenderPreset& preset = f.app->renderer().preset;
  state.SetLabel("level " + std::to_string(f.busiest.level) + " at " +
                 std::to_string(static_cast<int>(f.busiest.time)) + " s, " + preset.name +
                 (preset.name == f.defaultPreset ? " (default)" : ""));
  state.counters["units"] = units;
  state.counters["particles"] = f.app->renderer().stats().particles;
  state.counters["drawCalls"] = f.app->renderer().stats().drawCalls;
}

void BM_BusiestFightFrame(benchmark::State& state) {
  FightOnScreen& f = Fight();
  if (!f.app) {
    state.SkipWithError(("no fight on screen: " + f.error).c_str());
    return;
  }
  platform::RenderQuality::Current().SetPreset(static_cast<int>(state.range(0)));
  f.app->renderer().timePasses = false;
  const int units = LiveEnemies();
  for (auto _ : state) f.app->RunFrame(1.0f / 60.0f);
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  Report(state, f, units);
}
BENCHMARK(BM_BusiestFightFrame)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The same frames with the GPU waited for after each pass: the split, not the frame rate.
void BM_BusiestFightFramePasses(benchmark::State& state) {
  FightOnScreen& f = Fight();
  if (!f.app) {
    state.SkipWithError(("no fight on screen: " + f.error).c_str());
    return;
  }
  platform::RenderQuality::Current().SetPreset(static_cast<int>(state.range(0)));
  platform::GlRenderer& renderer = f.app->renderer();
  renderer.timePasses = true;
  const int units = LiveEnemies();
  double scene = 0, effects = 0, ui = 0, text = 0;
  for (auto _ : state) {
    f.app->RunFrame(1.0f / 60.0f);
    scene += renderer.stats().sceneMs;
    effects += renderer.stats().effectsMs;
    ui += renderer.stats().uiMs;
    text += renderer.stats().textMs;
  }
  renderer.timePasses = false;
  const double n = static_cast<double>(state.iterations());
  state.counters["sceneMs"] = scene / n;
  state.counters["effectsMs"] = effects / n;
  state.counters["uiMs"] = ui / n;
  state.counters["textMs"] = text / n;
  Report(state, f, units);
}
BENCHMARK(BM_BusiestFightFramePasses)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace
}  // namespace kestrel
