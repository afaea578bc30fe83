/*
 * Plays a recorded fight again and judges whether it ends in the recorded state. Both ways of
 * playing load the replay through one gate, which reads it, decodes it and checks it against the
 * content folder before a fight is set up. The headless way hands the recorded options to a fight
 * session and lets it run; the windowed way prepares the same fight on a desktop engine and steps
 * it in slices of the recorded frame time. A fight played to its last recorded frame ends in one
 * shared comparison of state hash and frame count, which gives the exit status.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/kestrel/Commands.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "sim/FightSimulation.h"
#include "sim/Replay.h"

#ifdef KESTREL_HAVE_DESKTOP
#include "platform/base/DataFolder.h"
#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/TemplateModels.h"
#include "platform/tween/TweenManager.h"
#endif

namespace kestrel::app {

namespace {

// The replay in `file`, when it can be played with this build and this content; otherwise the
// one line saying why is printed.
bool LoadReplay(const std::string& file, const std::filesystem::path& content, Replay& out,
                const char* command) {
  platform::Result<std::string> text = platform::ReadContentFile(file);
  if (!text) {
    std::fprintf(stderr, "kestrel %s: %s\n", command, text.error().message.c_str());
    return false;
  }
  platform::Result<Replay> replay = DecodeReplay(text.value(), file);
  if (!replay) {
    std::fprintf(stderr, "kestrel %s: %s\n", command, replay.error().message.c_str());
    return false;
  }
  // An empty refusal means the replay is accepted. The digest is taken from the folder that will
  // be played, so a replay is judged against the content given with --content and not against the
  // default.
  if (std::string refusal = ReplayRefusal(replay.value(), file, FightContentDigest(content));
      !refusal.empty()) {
    std::fprintf(stderr, "kestrel %s: %s\n", command, refusal.c_str());
    return false;
  }
  // Nothing here turns the echo back on, so it is still off when the callers go on to set up the
  // fight.
  platform::SetLogEcho(false);
  if (!ContentIsSound(content))
    return false;
  // `out` is written only after every check has passed; on false it is left as the caller made it.
  out = std::move(replay).value();
  return true;
}

// Whether the fight came to the recorded end, printed either way; the exit status.
int Verdict(const std::string& file, const Replay& r, const std::string& hash, int64_t frames,
            std::string_view outcome) {
  // Both must match exactly: an equal hash reached after a different number of frames still counts
  // as a difference.
  if (hash != r.stateHash || frames != r.frames) {
    std::printf(
        "replay %s: the final state differs: recorded %s after %lld frames, played %s after "
        "%lld frames\n",
        file.c_str(), r.stateHash.c_str(), static_cast<long long>(r.frames), hash.c_str(),
        static_cast<long long>(frames));
    return 1;
  }
  // The outcome is copied into a string because a string_view need not end in a null character,
  // which %s relies on.
  std::printf(
      "replay %s: level %d, seed %llu, guns %d,%d,%d: %s, same final state after %lld "
      "frames (%s)\n",
      file.c_str(), r.level, static_cast<unsigned long long>(r.seed), r.guns[0], r.guns[1],
      r.guns[2], std::string(outcome).c_str(), static_cast<long long>(frames), hash.c_str());
  return 0;
}

}  // namespace

// kestrel replay FILE [--content DIR]: plays a recorded fight headless and checks that it ends
// on the recorded final state.
int RunReplay(const Args& args) {
  std::filesystem::path content = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing --content without a value fails this test, then fails the next one because of its
    // leading dash, and so ends at the usage text. A second file name ends there too, since `file`
    // is already filled.
    if (args[i] == "--content" && i + 1 < args.size()) {
      content = args[++i];
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      std::fprintf(stderr, "usage: kestrel replay FILE [--content DIR]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: kestrel replay FILE [--content DIR]\n");
    return 2;
  }
  Replay r;
  if (!LoadReplay(file, content, r, "replay"))
    return 1;
  // The summary is declared outside the block so that it outlives the session, which is destroyed
  // before the verdict is printed.
  FightSummary summary;
  {
    FightSession session(ReplayOptions(r, content));
    if (platform::Status s = session.Begin(); !s) {
      std::fprintf(stderr, "kestrel replay: %s\n", s.error().message.c_str());
      return 1;
    }
    summary = session.Run();
  }
  return Verdict(file, r, summary.stateHash, summary.frames, OutcomeName(summary.outcome));
}

#ifdef KESTREL_HAVE_DESKTOP

// Plays the replay in a window, or in a hidden one as fast as it will go. Returns 1 when loading
// or setup fails, 0 when the viewer leaves early, and otherwise the verdict on the final state.
int ShowReplay(const std::string& file, const std::filesystem::path& content, bool hidden) {
  Replay r;
  if (!LoadReplay(file, content, r, "play"))
    return 1;
  // The recorded touches are screen positions on the headless runner's screen: the window
  // must have its size for them to land where they did.
  platform::Screen::Reset();
  const int width = platform::Screen::width(), height = platform::Screen::height();
  platform::DesktopOptions desktop;
  desktop.title = "Kestrel replay: " + std::filesystem::path(file).filename().string();
  desktop.width = width;
  desktop.height = height;
  desktop.resizable = false;
  desktop.hidden = hidden;
  desktop.audio = !hidden;
  desktop.personInput = false;
  // The engine starts from the recorded seed; another seed would give the fight different random
  // numbers and so a different end.
  desktop.engine.randomSeed = r.seed;
  desktop.contentFolder = content;
  // With vsync off a hidden run does not wait for the display between frames.
  if (hidden) {
    desktop.vsync = false;
    desktop.targetFrameRate = 0;
  }
  auto created = platform::DesktopApp::Create(desktop);
  if (!created) {
    std::fprintf(stderr, "kestrel play: %s\n", created.error().message.c_str());
    return 1;
  }
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  app->renderer().SetImageFolder(content / "images");
  // Declared after `app`, so it is destroyed first, while the engine it was given still exists.
  platform::TweenManager tweens(app->engine());
  platform::ScopedTempDataFolder privateFolder;  // a replay never touches the player's progress
  // The temporary data folder has to be in place before this, so that preparing the fight already
  // works inside it.
  if (platform::Status s = PrepareFight(app->engine(), ReplayOptions(r, content)); !s) {
    std::fprintf(stderr, "kestrel play: %s\n", s.error().message.c_str());
    return 1;
  }
  // Preloading happens before `last` is first read, so the time it takes is not counted as time
  // the playback owes.
  app->renderer().models().Preload(platform::TemplateModels(platform::TemplateLibrary::Instance()));
  // A wrong size is only a warning: playback goes on, and the verdict at the end shows whether it
  // mattered.
  if (app->drawableSize() != glm::ivec2(width, height))
    std::fprintf(stderr,
                 "kestrel play: the window is %dx%d, not %dx%d: the replay's touches may miss "
                 "what they hit when it was recorded\n",
                 app->drawableSize().x, app->drawableSize().y, width, height);

  bool paused = false, leave = false;
  int speed = 1;
  app->onKeyDown = [&](platform::KeyCode key) {
    if (key == platform::KeyCode::Space || key == platform::KeyCode::P)
      paused = !paused;
    else if (key == platform::KeyCode::Alpha4)
      speed = speed == 1 ? 4 : 1;
    else if (key == platform::KeyCode::Escape)
      leave = true;
  };
  platform::Engine& engine = app->engine();
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  double owed = 0.0;  // simulated seconds the picture is behind real time
  // Ends when the window closes, when Esc is pressed, or when the recorded number of frames has
  // been played.
  while (app->running() && !leave && engine.frameCount() < r.frames) {
    // Hidden playback ignores the clock and the speed: each pass is one frame of the recorded
    // length.
    if (hidden) {
      app->RunFrame(r.frameTime);
      continue;
    }
    // Real time is turned into whole frames of the recorded length, so a slow display changes how
    // many frames run per pass but never their length. The cap applies after the speed factor:
    // with a frame time of 0.02, a full 0.25 allows 12 frames and carries about 0.01 over. The
    // clock is read while paused too, so the pause is not owed afterwards.
    const auto now = Clock::now();
    const double real = std::chrono::duration<double>(now - last).count();
    last = now;
    // A long stall (a dragged window) is not made up in one burst.
    owed = std::min(owed + (paused ? 0.0 : real * speed), 0.25);
    bool stepped = false;
    // The frame count is tested again here so that leftover time cannot push the fight past its
    // last recorded frame, which would make the verdict fail.
    while (owed >= r.frameTime && engine.frameCount() < r.frames) {
      app->RunFrame(r.frameTime);
      owed -= r.frameTime;
      stepped = true;
    }
    // While paused, or when less than one frame is owed, the window is still redrawn without
    // advancing the fight.
    if (!stepped)
      app->Redraw();
  }
  // A fight left halfway has no final state to compare, so this is reported without a verdict and
  // counts as success.
  if (engine.frameCount() < r.frames) {
    std::printf("replay %s: left at frame %lld of %lld\n", file.c_str(),
                static_cast<long long>(engine.frameCount()), static_cast<long long>(r.frames));
    return 0;
  }
  // Taken before the closing redraw loop, straight after the last recorded frame.
  const FightSummary summary = SummarizeFight(engine, ReplayOptions(r, content), 0.0);
  const int verdict =
      Verdict(file, r, summary.stateHash, summary.frames, OutcomeName(summary.outcome));
  // The end stays on screen until the window is closed or Esc.
  while (!hidden && app->running() && !leave) app->Redraw();
  return verdict;
}

#else

// Has the same signature as the desktop version, so callers need no build switch of their own.
int ShowReplay(const std::string&, const std::filesystem::path&, bool) {
  std::fprintf(stderr, "kestrel play: this build has no desktop front-end to show a replay on\n");
  return 1;
}

#endif

}  // namespace kestrel::app
