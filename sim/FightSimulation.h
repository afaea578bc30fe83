#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Result.h"
#include "platform/core/ContentError.h"
#include "sim/FightSummary.h"
#include "sim/Replay.h"

namespace kestrel::platform {
class Engine;
class HeadlessRuntime;
class EventSystem;
class TweenManager;
class ScopedTempDataFolder;
}  // namespace kestrel::platform

namespace kestrel {

// Registers every component type the game's content names.
void RegisterGameComponents();
// Loads everything the game reads from its content folder: the game content (templates, gun
// table, levels), the weapon and HUD templates (weapons/, hud/) and the card catalogue
// (cards.json). Problems come back one per line; levels with problems are refused, the rest
// load. The one list of what content there is: the game, the fight runner and the content check
// all load through here.
platform::ContentErrors LoadFightContent(const std::filesystem::path& contentFolder);

struct FightOptions {
  int32_t level = 1;
  uint64_t seed = 1;
  // Small, medium and large gun levels; unset keeps the stored ones (a fresh player: 1, 0, 0).
  std::optional<std::array<int32_t, 3>> guns;
  float frameTime = 0.02f;
  // Simulated seconds after which an unfinished fight is given up.
  float maxSeconds = 1800.0f;
  std::filesystem::path contentFolder;
  // Play with the autopilot; without it the fight waits for a person's input.
  bool autopilot = true;
  // Use a private data folder that is removed afterwards (the player's own save is untouched).
  bool privateDataFolder = true;
  // The equipped cards' ids, as a replay records them.
  std::vector<std::string> cards;
  // When set, the autopilot's inputs are appended here (the caller keeps it alive).
  std::vector<ReplayInput>* record = nullptr;
  // When set, these inputs are played back in place of the autopilot.
  std::shared_ptr<const std::vector<ReplayInput>> replay;
};

// Sets up a fight in a running engine that already has its event system and tween manager:
// content, the persistent state (gun levels, the level's stored missions with three active, as
// the level select leaves them) and the combat scene, with the autopilot when asked.
platform::Status PrepareFight(platform::Engine& engine, const FightOptions& options);
// The summary of the fight in the running engine.
FightSummary SummarizeFight(const platform::Engine& engine, const FightOptions& options,
                            double wallSeconds);

// One fight in an engine of its own: the game's content, the persistent state and the combat
// scene of the chosen level, driven frame by frame.
class FightSession {
 public:
  explicit FightSession(FightOptions options);
  ~FightSession();
  FightSession(const FightSession&) = delete;
  FightSession& operator=(const FightSession&) = delete;

  // Loads content and opens the level; an error names what stopped it.
  platform::Status Begin();
  // One frame; false once the fight is over (end panel shown) or the time limit is reached.
  bool Step();
  // Runs to the end and returns the summary.
  FightSummary Run();
  FightSummary Summary() const;

  platform::HeadlessRuntime& runtime() { return *runtime_; }
  const FightOptions& options() const { return options_; }

 private:
  FightOptions options_;
  std::unique_ptr<platform::ScopedTempDataFolder> dataFolder_;
  std::unique_ptr<platform::HeadlessRuntime> runtime_;
  std::unique_ptr<platform::EventSystem> events_;
  std::unique_ptr<platform::TweenManager> tweens_;
  double finishedAt_ = -1.0;
  double wallSeconds_ = 0.0;
  bool begun_ = false;
};

// The hash of everything the fight left behind: outcome, counters, ammunition, and the pose
// and health of every unit and of the camera, bit for bit.
std::string FinalStateHash();

// The replay of a fight played with `options`, recorded into `tape`, that ended on `summary`.
Replay MakeReplay(const FightOptions& options, const FightSummary& summary,
                  std::vector<ReplayInput> tape, std::string contentDigest);
// The options that play `replay` again headless, its inputs in place of the autopilot.
FightOptions ReplayOptions(const Replay& replay, const std::filesystem::path& contentFolder);

}  // namespace kestrel
