#include <cstdio>
#include <optional>
#include <string>

#include "apps/kestrel/Commands.h"
#include "platform/base/ContentFile.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "sim/FightSimulation.h"

#ifdef KESTREL_HAVE_DESKTOP
#include "combat/GameScenes.h"
#include "combat/LevelContent.h"
#include "dialogue/DialogueLibrary.h"
#include "effects/EffectsContent.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/tween/TweenManager.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#endif

namespace kestrel::app {

namespace {

void PlayUsage(FILE* out) {
  std::fprintf(out,
               "usage: kestrel play [--level N] [--guns S,M,L] [--autopilot]\n"
               "                    [--width W --height H] [--content DIR]\n"
               "                    [--screenshot FILE --seconds S] [--hidden] [--available]\n\n"
               "Plays a fight on the desktop. Drag with the left mouse button to aim (Ctrl adds a\n"
               "second finger to pinch), the wheel or Z/X to zoom, hold Space (or the red button)\n"
               "to fire the gun, R for a rocket, F for the heavy weapon, Esc to pause, Enter to\n"
               "play, L to leave the end panel. With --autopilot the autopilot plays; with\n"
               "--screenshot the game runs S seconds of fixed frames and saves a PNG.\n");
}

struct PlayArgs {
  FightOptions fight;
  int width = 1280;
  int height = 720;
  std::string screenshot;
  float seconds = 10.0f;
  bool hidden = false;
  bool availableOnly = false;  // only tell (exit status) whether this build has the front-end
};

bool Bad(const std::string& message) {
  std::fprintf(stderr, "kestrel play: %s\n", message.c_str());
  return false;
}

bool ParsePlayArgs(const Args& args, PlayArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        Bad(a + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    auto number = [&](int low, int high, int& target) {
      auto v = next();
      if (!v)
        return false;
      std::optional<int32_t> n = platform::ParseInt32(*v);
      if (!n || *n < low || *n > high)
        return Bad(a + " must be a whole number from " + std::to_string(low) + " to " +
                   std::to_string(high) + " (got \"" + *v + "\")");
      target = *n;
      return true;
    };
    if (a == "--level") {
      int level = 1;
      if (!number(1, 1000, level))
        return false;
      out.fight.level = level;
    } else if (a == "--guns") {
      auto v = next();
      if (!v)
        return false;
      const std::vector<std::string> parts = platform::Split(*v, ',');
      std::array<int32_t, 3> guns{};
      if (parts.size() != 3)
        return Bad("--guns needs three levels separated by commas, as in 3,2,1");
      for (size_t g = 0; g < 3; ++g) {
        std::optional<int32_t> n = platform::ParseInt32(parts[g]);
        if (!n || *n < (g == 0 ? 1 : 0) || *n > 100)
          return Bad("--guns: \"" + parts[g] + "\" is not a gun level");
        guns[g] = *n;
      }
      out.fight.guns = guns;
    } else if (a == "--autopilot") {
      out.fight.autopilot = true;
    } else if (a == "--width") {
      if (!number(320, 7680, out.width))
        return false;
    } else if (a == "--height") {
      if (!number(240, 4320, out.height))
        return false;
    } else if (a == "--content") {
      auto v = next();
      if (!v)
        return false;
      out.fight.contentFolder = *v;
    } else if (a == "--screenshot") {
      auto v = next();
      if (!v)
        return false;
      out.screenshot = *v;
    } else if (a == "--seconds") {
      auto v = next();
      if (!v)
        return false;
      std::optional<float> s = platform::ParseFloat(*v);
      if (!s || !(*s > 0.0f && *s <= 3600.0f))
        return Bad("--seconds must be above 0 and at most 3600");
      out.seconds = *s;
    } else if (a == "--hidden") {
      out.hidden = true;
    } else if (a == "--available") {
      out.availableOnly = true;
    } else if (a == "--help" || a == "-h") {
      PlayUsage(stdout);
      std::exit(0);
    } else {
      PlayUsage(stderr);
      return Bad("unknown option \"" + a + "\"");
    }
  }
  return true;
}

}  // namespace

#ifdef KESTREL_HAVE_DESKTOP

int RunPlay(const Args& args) {
  PlayArgs play;
  play.fight.autopilot = false;
  play.fight.privateDataFolder = false;  // a person's progress is kept
  play.fight.contentFolder = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  if (!ParsePlayArgs(args, play))
    return 2;
  if (play.availableOnly)
    return 0;
  const bool recording = !play.screenshot.empty();
  if (recording)
    play.fight.privateDataFolder = true;

  platform::DesktopOptions desktop;
  desktop.title = "Kestrel";
  desktop.width = play.width;
  desktop.height = play.height;
  desktop.hidden = play.hidden;
  desktop.audio = !recording;
  desktop.engine.randomSeed = play.fight.seed;
  auto created = platform::DesktopApp::Create(desktop);
  if (!created) {
    std::fprintf(stderr, "kestrel play: %s\n", created.error().message.c_str());
    return 1;
  }
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  platform::TweenManager tweens(app->engine());
  std::unique_ptr<platform::ScopedTempDataFolder> privateFolder;
  if (play.fight.privateDataFolder)
    privateFolder = std::make_unique<platform::ScopedTempDataFolder>();
  // The conversations first: the combat scene that PrepareFight opens plays the level's own.
  for (const platform::ContentError& e : DialogueLibrary::Current().Load(play.fight.contentFolder))
    platform::LogWarning(e.ToString());
  for (const platform::ContentError& e : LoadEffectsContent(play.fight.contentFolder))
    platform::LogWarning(e.ToString());
  if (platform::Status s = PrepareFight(app->engine(), play.fight); !s) {
    std::fprintf(stderr, "kestrel play: %s\n", s.error().message.c_str());
    return 1;
  }
  using platform::KeyCode;
  app->BindKey(KeyCode::Space, "FireButton");
  app->BindKey(KeyCode::R, "RocketButton");
  app->BindKey(KeyCode::F, "MissileButton");
  app->BindKey(KeyCode::Escape, "PauseButton");
  app->BindKey(KeyCode::Return, "PlayButton");
  app->BindKey(KeyCode::Z, "ZoomInButton");
  app->BindKey(KeyCode::X, "ZoomOutButton");
  app->BindKey(KeyCode::L, "LeaveButton");

  // Leaving a fight returns to the main menu, which this program does not have: the next
  // fight (the next level after a first win) starts at once, with the energy it costs.
  auto nextFight = [&app] {
    platform::Engine& engine = app->engine();
    if (engine.activeSceneName() != kMainMenuScene)
      return;
    if (GameManager* gm = GameManager::instance()) {
      const int32_t count = static_cast<int32_t>(LevelContent::Current().levels().size());
      if (gm->currentlevel > count)
        gm->currentlevel = count;
    }
    if (Infos* infos = Infos::Instance())
      infos->energy = 10;
    engine.LoadScene(kCombatScene);
  };

  if (recording) {
    const int frames = static_cast<int>(play.seconds * 60.0f);
    for (int i = 0; i < frames && app->running(); ++i) {
      app->RunFrame(1.0f / 60.0f);
      nextFight();
    }
    if (platform::Status s = app->SaveScreenshot(play.screenshot); !s) {
      std::fprintf(stderr, "kestrel play: %s\n", s.error().message.c_str());
      return 1;
    }
    std::printf("saved %s after %d frames (%s)\n", play.screenshot.c_str(), frames,
                app->glRendererName().c_str());
    return 0;
  }
  while (app->running()) {
    app->RunFrame();
    nextFight();
  }
  return 0;
}

#else

int RunPlay(const Args& args) {
  PlayArgs play;
  if (!ParsePlayArgs(args, play))
    return 2;
  if (play.availableOnly)
    return 1;
  std::fprintf(stderr,
               "kestrel play: this build has no desktop front-end (it needs SDL2, HarfBuzz, "
               "FriBidi, FreeType and OpenGL; tools/setup.sh installs them)\n");
  return 1;
}

#endif

}  // namespace kestrel::app
