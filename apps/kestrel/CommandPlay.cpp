/*
 * Runs the game in a desktop window, and also serves the gun range, replays and screenshots from
 * the same command. RunPlay parses the options, lets --available and --replay leave early, then
 * creates the window and, unless the range was asked for, a GameRoot started on its engine. Frames
 * then run either a fixed number of times for a screenshot or until the window closes or a quit
 * signal arrives, and the root is shut down while the window's engine still exists. A build
 * without the desktop parts has a second RunPlay that parses the same options and reports the
 * absence.
 */
#include <cstdio>
#include <optional>
#include <string>

#include "apps/kestrel/Commands.h"
#include "hud/SuperWeaponsList.h"
#include "platform/base/ContentFile.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "sim/FightSimulation.h"

#ifdef KESTREL_HAVE_DESKTOP
#include "apps/game/GameRoot.h"
#include "apps/kestrel/GunRange.h"
#include "backend/PageOpener.h"
#include "combat/GameScenes.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/QuitSignal.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/TemplateModels.h"
#include "platform/input/Input.h"
#include "platform/input/TextInput.h"
#include "platform/tween/TweenManager.h"
#include "sim/Autopilot.h"
#include "state/GameManager.h"
#include "state/PrefsKeys.h"
#endif

namespace kestrel::app {

namespace {

void PlayUsage(FILE* out) {
  std::fprintf(out,
               "usage: kestrel play [--level N] [--guns S,M,L] [--autopilot]\n"
               "                    [--width W --height H] [--content DIR]\n"
               "                    [--screenshot FILE --seconds S] [--hidden] [--available]\n"
               "                    [--range] [--verbose] [--replay FILE]\n\n"
               "Plays the game on the desktop: the loading screen, the menu and its fights;\n"
               "with --level N straight into that level's fight (development). Progress is saved\n"
               "in the player's data folder when the window closes or on Ctrl+C / SIGTERM.\n"
               "In a fight drag with the left mouse button to aim (Ctrl adds a second finger to\n"
               "pinch), the wheel or Z/X to zoom, hold Space (or the red button) to fire the gun,\n"
               "R for a rocket, F for the heavy weapon, Esc to pause, Enter to play, L to leave\n"
               "the end panel; in the menu Esc goes back. --guns sets the stored gun levels.\n"
               "With --autopilot the autopilot plays the fights; with --screenshot the game runs\n"
               "S seconds of fixed frames in a private data folder and saves a PNG. --range opens\n"
               "the first-person gun range instead (WASD, E/Q, middle mouse to look, left mouse\n"
               "to fire, 1 rifle, 2 launcher). Warnings and errors are printed; --verbose\n"
               "prints the game's information and per-shot debug lines too.\n");
  std::fprintf(out,
               "With --replay FILE a recorded fight is shown at normal speed: Space pauses, 4\n"
               "switches between normal and four times the speed, Esc leaves; with --hidden it\n"
               "runs unshown as fast as it can and checks the final state.\n");
}

struct PlayArgs {
  // Carries the level, guns, autopilot and content folder. RunPlay sets its own defaults in here
  // before parsing, so that the command line has the last word.
  FightOptions fight;
  int width = 1280;
  int height = 720;
  std::string screenshot;
  float seconds = 10.0f;
  bool hidden = false;
  bool availableOnly = false;  // only tell (exit status) whether this build has the front-end
  bool verbose = false;
  std::string replay;  // a recorded fight to show
  bool range = false;  // the first-person gun range instead of the game
};

// Returns false so that the parser can print a message and fail in one return statement.
bool Bad(const std::string& message) {
  std::fprintf(stderr, "kestrel play: %s\n", message.c_str());
  return false;
}

bool ParsePlayArgs(const Args& args, PlayArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop continues behind it. The value is taken as it stands,
    // even when it begins with a dash.
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        Bad(a + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    // Leaves target untouched unless the text is a whole number within low and high, both
    // included.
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
      // The option accepts 1 and up, which leaves 0 free to mean that no level was asked for.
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
        // The first gun needs at least level 1, the others may be 0: "3,0,0" passes, "0,2,1" does
        // not.
        if (!n || *n < (g == 0 ? 1 : 0) || *n > 100)
          return Bad("--guns: \"" + parts[g] + "\" is not a gun level");
        guns[g] = *n;
      }
      // Stored only after all three numbers passed, so the guns are either complete or not set at
      // all, which is what RunPlay tests.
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
      // The negated range also refuses a NaN, which would pass a plain test for too small or too
      // large.
      if (!s || !(*s > 0.0f && *s <= 3600.0f))
        return Bad("--seconds must be above 0 and at most 3600");
      out.seconds = *s;
    } else if (a == "--replay") {
      auto v = next();
      if (!v)
        return false;
      out.replay = *v;
    } else if (a == "--hidden") {
      out.hidden = true;
    } else if (a == "--range") {
      out.range = true;
    } else if (a == "--verbose") {
      out.verbose = true;
    } else if (a == "--available") {
      out.availableOnly = true;
    } else if (a == "--help" || a == "-h") {
      PlayUsage(stdout);
      // Leaves the program from inside the parser, so options after --help are not looked at.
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
  // A person aims and fires unless --autopilot is given, so this is set before the options are
  // read.
  play.fight.autopilot = false;
  play.fight.level = 0;  // no --level: the loading screen, then the menu
  play.fight.contentFolder = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  if (!ParsePlayArgs(args, play))
    return 2;
  // Answers through the exit status alone, before a window or the content is touched: 0 here, 1
  // from the RunPlay of a build without the front-end.
  if (play.availableOnly)
    return 0;
  // A replay takes over the whole run, so --range, --screenshot and --level have no effect beside
  // it.
  if (!play.replay.empty())
    return ShowReplay(play.replay, play.fight.contentFolder, play.hidden);
  // A screenshot path is what makes a run a recording: fixed frames, no sound and a private data
  // folder.
  const bool recording = !play.screenshot.empty();
  // The game's information lines describe every shot; a player's terminal wants what went wrong.
  platform::SetLogEchoLevel(play.verbose ? platform::LogLevel::Debug : platform::LogLevel::Warning);
  // Before any window opens: a refused backend address is the one line the person sees.
  if (auto address = GameRoot::ResolveBackendAddress({}); !address) {
    std::fprintf(stderr, "kestrel play: %s\n", address.error().message.c_str());
    return 1;
  }

  platform::DesktopOptions desktop;
  desktop.title = "Kestrel";
  desktop.width = play.width;
  desktop.height = play.height;
  desktop.hidden = play.hidden;
  desktop.audio = !recording;
  // None of the options changes the seed, so the engine starts from the FightOptions default on
  // each run.
  desktop.engine.randomSeed = play.fight.seed;
  desktop.contentFolder = play.fight.contentFolder;
  auto created = platform::DesktopApp::Create(desktop);
  if (!created) {
    std::fprintf(stderr, "kestrel play: %s\n", created.error().message.c_str());
    return 1;
  }
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  app->renderer().SetImageFolder(std::filesystem::path(play.fight.contentFolder) / "images");
  // GameRoot::Start expects an engine that already has its tween manager, so this comes before the
  // root. Being declared earlier, it also outlives the root.
  platform::TweenManager tweens(app->engine());
  // Store, support and review pages open in the system browser once the player confirms.
  ConfirmingPageOpener pages(app->pages());
  // A recording never touches the person's own progress.
  std::unique_ptr<platform::ScopedTempDataFolder> privateFolder;
  // Made before the root, which reads and saves in the data folder, and destroyed after it. On an
  // early return the root's destructor therefore still saves into the private folder.
  if (recording)
    privateFolder = std::make_unique<platform::ScopedTempDataFolder>();

  // The range uses the window and engine without a GameRoot, so this branch loads no menu or
  // levels and has no progress to save when it returns.
  if (play.range) {
    BuildGunRange();
    if (recording) {
      // At 60 frames per second the default of 10 seconds makes 600 frames. Each advances the game
      // by exactly 1/60 s, however long it takes to draw.
      const int frames = static_cast<int>(play.seconds * 60.0f);
      for (int i = 0; i < frames && app->running(); ++i) app->RunFrame(1.0f / 60.0f);
      platform::Status saved = app->SaveScreenshot(play.screenshot);
      if (!saved) {
        std::fprintf(stderr, "kestrel play: %s\n", saved.error().message.c_str());
        return 1;
      }
      std::printf("saved %s after %d frames\n", play.screenshot.c_str(), frames);
      return 0;
    }
    platform::InstallQuitSignalHandlers();
    while (app->running() && !platform::QuitSignalReceived()) {
      app->RunFrame();
      UpdateGunRange();
    }
    return 0;
  }

  GameRootOptions options;
  options.contentFolder = play.fight.contentFolder;
  options.level = play.fight.level;
  options.notificationPermission = &app->notificationPermission();
  GameRoot root(options);
  // Content problems are listed one by one with the folder they came from; another failure, such
  // as a refused address, has only its single message.
  if (platform::Status s = root.Start(app->engine()); !s) {
    if (!root.contentErrors().empty())
      PrintContentProblems(root.contentErrors(), options.contentFolder);
    else
      std::fprintf(stderr, "kestrel play: %s\n", s.error().message.c_str());
    return 1;
  }
  // Every model the templates name is read now, not in the middle of the first fight.
  app->renderer().models().Preload(platform::TemplateModels(platform::TemplateLibrary::Instance()));
  if (play.fight.guns) {
    // The preferences hold the stored levels, while a GameManager that already exists has fields
    // of its own. Both are set so that they agree; without a manager the preferences alone carry
    // the levels.
    const auto& guns = *play.fight.guns;
    platform::PlayerPrefs::SetInt(PrefsKeys::SmallGunNum, guns[0]);
    platform::PlayerPrefs::SetInt(PrefsKeys::MediumGunNum, guns[1]);
    platform::PlayerPrefs::SetInt(PrefsKeys::LargeGunNum, guns[2]);
    if (GameManager* gm = GameManager::instance()) {
      gm->smallGunCurrentLevel = guns[0];
      gm->mediumGunCurrentLevel = guns[1];
      gm->largeGunCurrentLevel = guns[2];
    }
  }
  if (play.fight.autopilot) {
    platform::GameObject* pilot = platform::CreateObject("Autopilot");
    pilot->AddComponent<Autopilot>();
    // Scene loads destroy ordinary objects. The pilot has to survive them to play the fights
    // opened from the menu and the ones after.
    platform::DontDestroyOnLoad(pilot);
  }
  using platform::KeyCode;
  // Keys are tied to buttons by object name, so a button renamed in the content needs the same
  // change here.
  app->BindKey(KeyCode::Space, "FireButton");
  app->BindKey(KeyCode::R, "RocketButton");
  app->BindKey(KeyCode::F, "MissileButton");
  app->BindKey(KeyCode::Escape, "PauseButton");
  app->BindKey(KeyCode::Return, "PlayButton");
  app->BindKey(KeyCode::Z, "ZoomInButton");
  app->BindKey(KeyCode::X, "ZoomOutButton");
  app->BindKey(KeyCode::L, "LeaveButton");
  app->BindKey(KeyCode::H, std::string(SuperWeaponsList::kSupportHelicopterButton));
  // Esc pauses a fight through its pause button; in the menu it goes back one panel, unless it
  // only took the keyboard away from an edit box.
  auto menuKeys = [&] {
    if (app->engine().activeSceneName() == kMainMenuScene &&
        platform::Input::GetKeyDown(KeyCode::Escape) &&
        !platform::TextInput::KeyClaimed(KeyCode::Escape))
      root.Back();
  };

  if (recording) {
    const int frames = static_cast<int>(play.seconds * 60.0f);
    for (int i = 0; i < frames && app->running(); ++i) {
      app->RunFrame(1.0f / 60.0f);
      // Called after the frame in both loops, so that an Esc claimed by an edit box during the
      // frame is already known when the menu asks for it.
      menuKeys();
    }
    platform::Status saved = app->SaveScreenshot(play.screenshot);
    // Comes after the screenshot, because shutting down destroys the objects in the picture, and
    // before the check, so that a failed screenshot still ends the game in order.
    root.Shutdown();
    if (!saved) {
      std::fprintf(stderr, "kestrel play: %s\n", saved.error().message.c_str());
      return 1;
    }
    std::printf("saved %s after %d frames (%s)\n", play.screenshot.c_str(), frames,
                app->glRendererName().c_str());
    return 0;
  }
  // Closing the window, Ctrl+C and SIGTERM all end the loop, and the progress is saved.
  platform::InstallQuitSignalHandlers();
  // The signal is only polled here, between frames, so the shutdown below runs as ordinary code on
  // the main thread and not inside a signal handler.
  while (app->running() && !platform::QuitSignalReceived()) {
    app->RunFrame();
    menuKeys();
  }
  root.Shutdown();
  return 0;
}

#else

int RunPlay(const Args& args) {
  PlayArgs play;
  // The options are still parsed in full, so --help works and a wrong option gives 2 in either
  // build.
  if (!ParsePlayArgs(args, play))
    return 2;
  // Gives the same status as the message below but prints nothing, so a script can ask quietly.
  if (play.availableOnly)
    return 1;
  std::fprintf(stderr,
               "kestrel play: this build has no desktop front-end (it needs SDL2, HarfBuzz, "
               "FriBidi, FreeType and OpenGL; tools/setup.sh installs them)\n");
  return 1;
}

#endif

}  // namespace kestrel::app
