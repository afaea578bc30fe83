// Desktop front-end costs: text shaping (new and cached layouts), the UI walk and hit test,
// and whole frames of the demo scene (needs a display; under Xvfb with LIBGL_ALWAYS_SOFTWARE=1
// this is the software-GL frame rate).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DemoScene.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/TextShaper.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGraphics.h"

using namespace kestrel::platform;

namespace {

// The lambda runs once, on the first call, and its result is kept for the whole process. Null
// means that no fonts were found or that the shaper could not be created; that failure is kept
// too, so callers must test for null. The benchmarks share this one shaper and whatever it has
// cached.
TextShaper* Shaper() {
  static std::unique_ptr<TextShaper> shaper = [] {
    auto fonts = LocateFonts();
    if (!fonts)
      return std::unique_ptr<TextShaper>();
    auto s = TextShaper::Create(*fonts);
    return s ? std::move(*s) : std::unique_ptr<TextShaper>();
  }();
  return shaper.get();
}

void BM_ShapeMixedLineUncached(benchmark::State& state) {
  TextShaper* shaper = Shaper();
  if (!shaper) {
    state.SkipWithError("no fonts installed");
    return;
  }
  TextLayoutRequest rq;
  rq.runs.resize(1);
  rq.pixelSize = 32;
  rq.rightToLeft = true;
  int n = 0;
  for (auto _ : state) {
    // Building the numbered string happens inside the timed loop, so its cost is part of the
    // result.
    rq.runs[0].text = std::string(kMixedLine) + std::to_string(n++);
    benchmark::DoNotOptimize(shaper->Layout(rq).glyphs.size());
  }
}
BENCHMARK(BM_ShapeMixedLineUncached);

// The request is filled once and never changes, so at most the first iteration has to shape the
// line.
void BM_ShapeMixedLineCached(benchmark::State& state) {
  TextShaper* shaper = Shaper();
  if (!shaper) {
    state.SkipWithError("no fonts installed");
    return;
  }
  TextLayoutRequest rq;
  rq.runs.resize(1);
  rq.runs[0].text = std::string(kMixedLine);
  rq.pixelSize = 32;
  rq.rightToLeft = true;
  for (auto _ : state) benchmark::DoNotOptimize(shaper->Layout(rq).glyphs.size());
}
BENCHMARK(BM_ShapeMixedLineCached);

// A HUD-sized tree: `range(0)` images in rows under one canvas; collect and hit test once.
void BM_UiCollectAndHitTest(benchmark::State& state) {
  HeadlessRuntime runtime{EngineOptions{}, 1.0f / 60};
  EventSystem events{runtime.engine()};
  // Matches the canvas's referenceResolution below, so the layout needs no scaling. The setting is
  // static and would outlive this function, which is why Reset is called at the end.
  Screen::SetResolution(1280, 720);
  GameObject* root = CreateObject("UI");
  root->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  for (int i = 0; i < state.range(0); ++i) {
    auto* rt =
        CreateObject("e" + std::to_string(i), &root->transform())->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    // Thirty to a row, 40 units apart: element 31 is column 1 of row 1, at (60, 60). With 300
    // elements the last is at (1180, 380), still inside the canvas.
    rt->anchoredPosition = {20.0f + (i % 30) * 40, 20.0f + (i / 30) * 40};
    rt->sizeDelta = {36, 36};
    rt->gameObject().AddComponent<Image>();
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(CollectUiGraphics().size());
    benchmark::DoNotOptimize(events.Raycast({641, 101}));
  }
  Screen::Reset();
}
BENCHMARK(BM_UiCollectAndHitTest)->Arg(50)->Arg(300);

// A hidden window that draws as fast as the benchmark steps it, without audio.
Result<std::unique_ptr<DesktopApp>> CreateHiddenApp() {
  DesktopOptions options;
  options.hidden = true;
  // With vsync on, each frame could wait for the display, and the result would show its refresh
  // rate instead of the cost of drawing.
  options.vsync = false;
  options.targetFrameRate = 0;
  options.audio = false;
  return DesktopApp::Create(options);
}

void BM_DemoFrame(benchmark::State& state) {
  auto app = CreateHiddenApp();
  if (!app) {
    state.SkipWithError(app.error().message.c_str());
    return;
  }
  // The scene must be registered before LoadScene can find it by name.
  RegisterDemoScene();
  (*app)->engine().LoadScene(kDemoSceneName);
  // Thirty untimed frames keep the scene load and first-use work, such as filling caches, out of
  // the measurement.
  for (int i = 0; i < 30; ++i) (*app)->RunFrame();
  for (auto _ : state) (*app)->RunFrame();
  // kIsRate divides the iteration count by the measured time; one iteration is one frame, so the
  // quotient is frames per second.
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall-clock time is used because the main thread's CPU time would leave out waits for the GPU or
// for driver threads.
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// A picture-heavy panel: `range(0)` images under one canvas, each with one of the shipped
// sprites in turn (so neighbours rarely share a texture) and a label on every fourth; reports
// the renderer's draw calls per frame.
void BM_PictureFrame(benchmark::State& state) {
  auto app = CreateHiddenApp();
  if (!app) {
    state.SkipWithError(app.error().message.c_str());
    return;
  }
  const char* sprites[] = {"star",         "panel",     "card_frame", "icon_tank01",
                           "icon_soldier", "gold",      "cash",       "energy",
                           "hud/btn_fire", "icon_boat", "avatar_0",   "rank_badge_3"};
  // Created only after the app, whose engine then holds the objects that RunFrame draws.
  GameObject* root = CreateObject("UI");
  root->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  for (int i = 0; i < state.range(0); ++i) {
    auto* rt =
        CreateObject("e" + std::to_string(i), &root->transform())->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    // Twenty to a row, 60 units apart: image 45 is column 5 of row 2, at (340, 160). The last of
    // 200 is at (1180, 580), so the larger run still fits the 1280x720 canvas.
    rt->anchoredPosition = {40.0f + (i % 20) * 60, 40.0f + (i / 20) * 60};
    rt->sizeDelta = {56, 56};
    auto* image = rt->gameObject().AddComponent<Image>();
    // The twelve names repeat in order, so image 12 shows "star" again, as image 0 does.
    image->sprite = sprites[i % std::size(sprites)];
    // Only the two frame-like sprites are sliced, that is images 1, 2, 13, 14 and so on, so both
    // image types are present in each run.
    image->type = image->sprite == "panel" || image->sprite == "card_frame" ? ImageType::Sliced
                                                                            : ImageType::Simple;
    // Gives 15 labels for 60 images and 50 for 200. Each is a child of its image, which
    // StretchToParent needs in order to take that image's rectangle.
    if (i % 4 == 0) {
      auto* label = CreateObject("t", &rt->transform())->AddComponent<RectTransform>();
      label->StretchToParent();
      label->gameObject().AddComponent<Text>()->SetText(std::to_string(i));
    }
  }
  for (int i = 0; i < 10; ++i) (*app)->RunFrame();
  for (auto _ : state) (*app)->RunFrame();
  // Read once after the loop, so the three counters describe the last frame drawn and are not
  // averages over the run. The reference belongs to the app's renderer and is valid only while the
  // app lives.
  const GlRenderer::Stats& stats = (*app)->renderer().stats();
  state.counters["drawCalls"] = stats.drawCalls;
  state.counters["sprites"] = stats.sprites;
  state.counters["textures"] = stats.textures;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PictureFrame)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
