// Kestrel desktop demo: the scene of DemoScene.h in a window, or offscreen for screenshots and
// frame-rate measurements.
//
//   kestrel-desktop-demo [--width W] [--height H] [--no-vsync] [--fps N] [--hidden]
//                        [--frames N] [--screenshot FILE.png] [--bench SECONDS]
#include <cstdio>
#include <string>
#include <string_view>

#include "DemoScene.h"
#include "platform/base/TextFormat.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/input/KeyCode.h"

using namespace kestrel::platform;

namespace {

// Returns 2 so that main can end with one statement; 2 stands for a bad command line, while 1 is
// used for failures at run time.
int Usage(const std::string& problem) {
  std::fprintf(
      stderr,
      "kestrel-desktop-demo: %s\n"
      "usage: kestrel-desktop-demo [--width W] [--height H] [--no-vsync] [--fps N] [--hidden]\n"
      "                            [--frames N] [--screenshot FILE.png] [--bench SECONDS]\n",
      problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  DesktopOptions options;
  options.title = "Kestrel desktop demo";
  // Zero frames and zero benchmark seconds mean the option was not given; with neither, the app
  // runs until it ends by itself.
  int frames = 0;
  float benchSeconds = 0;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the argument after the option and moves i past it, so the loop doesn't read it as an
    // option. Gives nullopt when the option came last.
    auto value = [&](const char* what) -> std::optional<std::string_view> {
      if (i + 1 >= argc)
        return std::nullopt;
      (void)what;
      return std::string_view(argv[++i]);
    };
    // Both limits are allowed values. A missing, unreadable or out-of-range number gives the same
    // nullopt, so the caller prints one message for all three.
    auto intValue = [&](int lo, int hi) -> std::optional<int> {
      auto v = value("number");
      if (!v)
        return std::nullopt;
      auto n = ParseInt32(*v);
      if (!n || *n < lo || *n > hi)
        return std::nullopt;
      return *n;
    };
    if (arg == "--width" || arg == "--height") {
      auto n = intValue(64, 8192);
      if (!n)
        return Usage(std::string(arg) + " needs a whole number from 64 to 8192");
      (arg == "--width" ? options.width : options.height) = *n;
    } else if (arg == "--fps") {
      auto n = intValue(0, 1000);
      if (!n)
        return Usage("--fps needs a whole number from 0 (no limit) to 1000");
      options.targetFrameRate = *n;
    } else if (arg == "--frames") {
      auto n = intValue(1, 100000000);
      if (!n)
        return Usage("--frames needs a positive whole number");
      frames = *n;
    } else if (arg == "--bench") {
      auto v = value("seconds");
      auto s = v ? ParseFloat(*v) : std::nullopt;
      // Written as a negated range because comparisons with NaN are false, so NaN is refused too.
      if (!s || !(*s > 0 && *s <= 3600))
        return Usage("--bench needs a number of seconds above 0 and at most 3600");
      benchSeconds = *s;
    } else if (arg == "--screenshot") {
      auto v = value("file");
      if (!v || v->empty())
        return Usage("--screenshot needs a file name");
      screenshot = std::string(*v);
    } else if (arg == "--no-vsync") {
      options.vsync = false;
    } else if (arg == "--hidden") {
      options.hidden = true;
    } else {
      return Usage("unknown argument '" + std::string(arg) + "'");
    }
  }
  // Done after parsing so that it wins whatever the order of options: with --fps 30 --bench 5 the
  // frame rate is still unlimited. Waiting for the display or a limit would be measured instead of
  // the drawing speed.
  if (benchSeconds > 0) {
    options.vsync = false;
    options.targetFrameRate = 0;
    options.audio = false;
  }

  auto created = DesktopApp::Create(options);
  if (!created) {
    std::fprintf(stderr, "kestrel-desktop-demo: %s\n", created.error().message.c_str());
    return 1;
  }
  // The first star opens the result and the second the pointer in it. The app belongs to created,
  // which must stay in scope.
  DesktopApp& app = **created;
  // Registration uses the current engine, so it has to follow Create, and the scene must be
  // registered before it is loaded by name.
  RegisterDemoScene();
  app.engine().LoadScene(kDemoSceneName);
  app.BindKey(KeyCode::Space, "UI/PressButton");

  if (benchSeconds > 0) {
    // Warm up (glyph atlas, layout caches), then count frames over the measured time.
    for (int i = 0; i < 30; ++i) app.RunFrame();
    // Taken after the warm-up, so those 30 frames don't count.
    const int64_t start = app.framesDrawn();
    const auto t0 = std::chrono::steady_clock::now();
    double elapsed = 0;
    // Time is checked between frames, so the last frame usually runs a little past the limit. The
    // rate therefore divides by the time really spent: 600 frames in 5.01 seconds give 119.8, not
    // 120.
    while (elapsed < benchSeconds && app.running()) {
      app.RunFrame();
      elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double fps = static_cast<double>(app.framesDrawn() - start) / elapsed;
    std::printf("desktop demo: %dx%d, %s\n", app.drawableSize().x, app.drawableSize().y,
                app.glRendererName().c_str());
    std::printf(
        "desktop demo: %.1f frames per second over %.1f s (%lld frames, %d draw calls, %d glyphs a "
        "frame)\n",
        fps, elapsed, static_cast<long long>(app.framesDrawn() - start),
        app.renderer().stats().drawCalls, app.renderer().stats().glyphs);
  } else if (frames > 0) {
    // Reached when no benchmark was asked for, since --bench takes precedence over --frames.
    // Closing the app ends the loop early.
    for (int i = 0; i < frames && app.running(); ++i) app.RunFrame();
  } else {
    app.Run();
  }
  // Comes after whichever loop ran, so the picture shows the state at its end.
  if (!screenshot.empty()) {
    if (Status s = app.SaveScreenshot(screenshot); !s) {
      std::fprintf(stderr, "kestrel-desktop-demo: %s\n", s.error().message.c_str());
      return 1;
    }
    std::printf("desktop demo: screenshot written to %s\n", screenshot.c_str());
  }
  return 0;
}
