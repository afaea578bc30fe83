/*
 * Sets up one fight in an engine, drives it frame by frame and reduces what is left to a summary,
 * a state hash and, if wanted, a replay. FightSession owns the engine and its systems; Begin
 * builds them and hands over to PrepareFight, which loads content, creates the persistent objects
 * and opens the combat scene. Step then advances one frame at a time until the end panel has
 * settled or a limit is hit. SummarizeFight reads the live singletons, so it has to run before the
 * engine is torn down. MakeReplay and ReplayOptions are the two directions of one round trip: a
 * finished fight becomes a replay, and a replay becomes options that start the same fight.
 */
#include "sim/FightSimulation.h"

#include <chrono>
#include <cstring>
#include <memory>

#include "cards/CardCatalogue.h"
#include "cards/CardDatabase.h"
#include "cards/CardSlots.h"
#include "cards/PlayerCardManager.h"
#include "combat/CombatComponents.h"
#include "combat/GameContent.h"
#include "combat/GameScenes.h"
#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "effects/EffectsComponents.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyComponents.h"
#include "hud/GameMenuHandler.h"
#include "missions/MissionHandler.h"
#include "missions/MissionStore.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Sha256.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/present/PresentComponents.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiComponents.h"
#include "sim/Autopilot.h"
#include "sim/ReplayPlayer.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "weapons/BulletHandler.h"
#include "weapons/DroneWeaponsController.h"

namespace kestrel {

using platform::ContentErrors;
using platform::Error;
using platform::PlayerPrefs;

// Has to come before content is loaded, because templates refer to component types by name.
// PrepareFight therefore calls it first.
void RegisterGameComponents() {
  platform::RegisterUiComponents();
  platform::RegisterPresentComponents();
  platform::RegisterPhysicsComponents();
  platform::RegisterCameraComponents();
  RegisterStateComponents();
  RegisterCombatComponents();
  RegisterEnemyComponents();
  RegisterWeaponComponents();
  RegisterMissionComponents();
  RegisterHudComponents();
  // HUD panels animate through the presentation presets.
  RegisterEffectsComponents();
}

// Collects the problems of every stage in one list instead of stopping at the first, so a bad card
// file still leaves levels and templates usable. The card database becomes the shared one only
// after it has been filled, and EquipTrialCards looks cards up after that.
ContentErrors LoadFightContent(const std::filesystem::path& content) {
  ContentErrors errors = LoadGameContent(content);
  // The weapons and the HUD after the game's templates: the HUD names marker templates
  // (the enemy pointer) that those bring.
  auto& library = platform::TemplateLibrary::Instance();
  for (const char* folder : {"weapons", "hud"}) {
    ContentErrors e = library.LoadFolder(content / folder);
    CheckTemplateRanges(content / folder, e);
    errors.insert(errors.end(), e.begin(), e.end());
  }
  // The valid cards are kept even when others fail; the caller reports the problems.
  auto cards = std::make_shared<CardDatabase>();
  // The errors are copied into the list here and the database is moved away on the next step, so
  // neither local may be used for anything further.
  ContentErrors e = LoadCardCatalogueFile(content / kCardCatalogueFileName, *cards);
  errors.insert(errors.end(), e.begin(), e.end());
  CardDatabase::SetShared(std::move(cards));
  return TidyContentErrors(std::move(errors));
}

FightSession::FightSession(FightOptions options) : options_(std::move(options)) {}

// Also runs when Begin was never called or failed, hence the check on the runtime. Tweens and
// events were constructed with a reference to the engine, so they are released before the runtime
// that owns it.
FightSession::~FightSession() {
  // Objects go before the systems they use and the data folder they may write to.
  if (runtime_)
    runtime_->engine().Quit();
  tweens_.reset();
  events_.reset();
  runtime_.reset();
  dataFolder_.reset();
}

namespace {

// The fight's own player owns each named card at level 1 and has it in the first free slot of
// its family, every slot opened for the trial.
void EquipTrialCards(const std::vector<std::string>& ids) {
  // The holder is created before the combat scene is loaded, so it must be marked to survive that
  // load or the cards would vanish with it.
  platform::GameObject* holder = platform::CreateObject("PlayerCards");
  PlayerCardManager* cards = holder->AddComponent<PlayerCardManager>();
  platform::DontDestroyOnLoad(holder);
  for (const std::string& id : ids) {
    std::shared_ptr<Card> card = cards->cardDatabase ? cards->cardDatabase->FindById(id) : nullptr;
    if (!card) {
      platform::LogWarning("card '" + id + "' is not in the catalogue; the fight runs without it");
      continue;
    }
    // A key that already exists is left alone. When two cards of one family are listed, the second
    // finds the first already in its slot and takes the next free one, where a blind reset would
    // throw the first out.
    for (std::string_view key : CardSlots::Keys(card->item)) {
      if (!PlayerPrefs::HasKey(key))
        PlayerPrefs::SetString(key, "");
    }
    // An id listed twice is already owned the second time; adding it again would upgrade the card
    // instead of leaving it at level 1.
    if (!cards->Owns(id))
      cards->AddOrUpgradeCard(id);
    const CardSlots::EquipOutcome outcome =
        CardSlots::Equip(card->item, id, CardSlots::EquippedIds(card->item));
    if (outcome.result == CardSlots::EquipResult::NoFreeSlot)
      platform::LogWarning("no free slot for card '" + id + "'; the fight runs without it");
  }
}

}  // namespace

// Returns an error only for what prevents this fight: no level loaded at all, a level number out
// of range, or the chosen level refused. Other content problems are logged and the setup goes on.
// The persistent objects are created before the combat scene is loaded, so the scene starts with
// the level, missions and cards already in place.
platform::Status PrepareFight(platform::Engine& engine, const FightOptions& options) {
  RegisterGameComponents();
  ContentErrors errors = LoadFightContent(options.contentFolder);
  // A problem in another level's file does not stop this fight, but it is worth a line.
  for (const platform::ContentError& e : errors) platform::LogWarning(e.ToString());
  const LevelContent& levels = LevelContent::Current();
  if (levels.levels().empty()) {
    std::string lines;
    for (const platform::ContentError& e : errors) lines += "\n" + e.ToString();
    return Error{"no levels could be loaded from " + options.contentFolder.string() + lines};
  }
  // Levels count from 1. With 12 levels loaded, 1 and 12 pass while 0 and 13 are errors.
  if (options.level < 1 || options.level > static_cast<int32_t>(levels.levels().size())) {
    return Error{"no level " + std::to_string(options.level) + " (there are " +
                 std::to_string(levels.levels().size()) + ")"};
  }
  // RefusalOf gives an empty text for a level that loaded properly, so any text at all stops the
  // fight and is passed on to the caller.
  if (std::string refusal = levels.RefusalOf(options.level); !refusal.empty())
    return Error{"level " + std::to_string(options.level) + " was refused:\n" + refusal};

  // A returning player: the in-level tutorial is done; the chosen gun levels.
  PlayerPrefs::SetInt(PrefsKeys::T02, 1);
  // With guns of {2, 1, 0} the small gun is stored at level 2, the medium at 1 and the large at 0.
  // When unset, the stored values are not touched.
  if (options.guns) {
    PlayerPrefs::SetInt(PrefsKeys::SmallGunNum, (*options.guns)[0]);
    PlayerPrefs::SetInt(PrefsKeys::MediumGunNum, (*options.guns)[1]);
    PlayerPrefs::SetInt(PrefsKeys::LargeGunNum, (*options.guns)[2]);
  }
  RegisterGameScenes(engine);

  platform::GameObject* state = platform::CreateObject("GameManager");
  state->SetTag("GameManager");
  Infos* infos = state->AddComponent<Infos>();
  GameManager* manager = state->AddComponent<GameManager>();
  platform::DontDestroyOnLoad(state);
  infos->energy = 10;
  // The level data and the chosen number both go into the manager before it is asked for the
  // current level's record further down.
  levels.ApplyTo(*manager);
  manager->currentlevel = options.level;
  // Trial cards go only into a private data folder: the player's own cards file stays as it is.
  if (!options.cards.empty() && options.privateDataFolder)
    EquipTrialCards(options.cards);
  else if (!options.cards.empty())
    platform::LogWarning("equipped cards are tried only with a private data folder; ignored");
  // What the level select does before a fight: the level's stored missions, three active.
  if (LevelDetaile* record = manager->CurrentLevelDetaile()) {
    LoadStoredMissions(options.level, record->LevelMissions);
    ChooseActiveMissions(record->LevelMissions);
  }
  engine.LoadScene(kCombatScene);
  // A replay takes precedence over the autopilot, so the two never feed input together. Since only
  // the autopilot receives the recording target, nothing is recorded during playback. With
  // neither, no input source is added.
  if (options.replay) {
    platform::GameObject* player = platform::CreateObject("Replay");
    player->AddComponent<ReplayPlayer>()->inputs = options.replay;
    platform::DontDestroyOnLoad(player);
  } else if (options.autopilot) {
    platform::GameObject* pilot = platform::CreateObject("Autopilot");
    pilot->AddComponent<Autopilot>()->recording = options.record;
    platform::DontDestroyOnLoad(pilot);
  }
  return {};
}

// The private data folder is made first so that it is in force before PrepareFight writes any
// preferences. The event system and tween manager need the engine and must exist before
// PrepareFight runs. If preparation fails, begun_ stays false and Step refuses to run, so Run
// returns at once.
platform::Status FightSession::Begin() {
  if (options_.privateDataFolder)
    dataFolder_ = std::make_unique<platform::ScopedTempDataFolder>();
  platform::EngineOptions engineOptions;
  engineOptions.randomSeed = options_.seed;
  runtime_ = std::make_unique<platform::HeadlessRuntime>(engineOptions, options_.frameTime);
  platform::Engine& engine = runtime_->engine();
  events_ = std::make_unique<platform::EventSystem>(engine);
  tweens_ = std::make_unique<platform::TweenManager>(engine);
  platform::Status prepared = PrepareFight(engine, options_);
  begun_ = prepared.ok();
  return prepared;
}

// Only the time spent inside RunFrame is added to the wall clock, which keeps loading and setup
// out of the speed figure. The limits are checked after the frame, so at least one frame runs even
// with a tiny time limit.
bool FightSession::Step() {
  if (!begun_)
    return false;
  platform::Engine& engine = runtime_->engine();
  const auto start = std::chrono::steady_clock::now();
  runtime_->RunFrame();
  wallSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double now = engine.unscaledTime();
  LevelHandler* level = LevelHandler::instance();
  GameMenuHandler* hud = GameMenuHandler::instance();
  // finishedAt_ is negative until the level ends and is then set once, so later frames measure
  // from the first finished frame.
  if (level != nullptr && level->gameFinished && finishedAt_ < 0.0)
    finishedAt_ = now;
  if (finishedAt_ >= 0.0) {
    // The end panel comes a second after the end, its stars half a second later.
    const bool panel = hud == nullptr || hud->endPanelShown();
    // A level that finishes at 40 s stops at the first frame at or past 42.5 s if the panel is up,
    // and at 50 s if it never appears. Without a HUD the panel counts as shown, so the shorter
    // wait applies.
    if ((panel && now - finishedAt_ >= 2.5) || now - finishedAt_ >= 10.0)
      return false;
  }
  // The overall limit still applies while waiting for the end panel.
  return now < options_.maxSeconds;
}

FightSummary FightSession::Run() {
  while (Step()) {
  }
  return Summary();
}

// Before Begin there is no engine to read, so only the level and seed are filled in and the rest
// keeps its defaults.
FightSummary FightSession::Summary() const {
  if (!runtime_) {
    FightSummary s;
    s.level = options_.level;
    s.seed = options_.seed;
    return s;
  }
  return SummarizeFight(runtime_->engine(), options_, wallSeconds_);
}

// Each singleton may be absent, in which case its fields keep the defaults of FightSummary. The
// gun levels come from the manager rather than the options, so they are the ones in effect even
// when options.guns is unset.
FightSummary SummarizeFight(const platform::Engine& engine, const FightOptions& options,
                            double wallSeconds) {
  FightSummary s;
  s.level = options.level;
  s.seed = options.seed;
  if (GameManager* gm = GameManager::instance())
    s.gunLevels = {gm->smallGunCurrentLevel, gm->mediumGunCurrentLevel, gm->largeGunCurrentLevel};
  s.frames = engine.frameCount();
  s.simulatedSeconds = engine.unscaledTime();
  s.wallSeconds = wallSeconds;
  if (LevelHandler* level = LevelHandler::instance()) {
    s.levelTime = level->timer;
    s.ammunitionLeft = {level->smallGun, level->mediumGun, level->largeGun};
    s.friendlyHpLeft = level->friendlyCurrentHp;
    s.progressPercent = level->progressPercent;
    s.reward = level->lastSummary.reward;
    s.score = level->lastSummary.score;
  }
  if (GameMenuHandler* hud = GameMenuHandler::instance()) {
    s.stars = hud->shownStars();
    // Until the HUD shows an outcome, the outcome field stays Unfinished and the cause is the time
    // limit.
    if (hud->outcomeShown()) {
      s.outcome = hud->victory() ? FightSummary::Outcome::Victory : FightSummary::Outcome::Defeat;
      s.cause = hud->victory()             ? FightSummary::Cause::AllWavesFinished
                : hud->friendlyDestroyed() ? FightSummary::Cause::FriendlyDestroyed
                                           : FightSummary::Cause::OutOfAmmunition;
    } else {
      s.cause = FightSummary::Cause::TimeLimit;
    }
  }
  if (DroneWeaponsController* weapons = DroneWeaponsController::instance()) {
    s.shots = weapons->shots;
    s.hits = weapons->hits;
  }
  if (MissionHandler* missions = MissionHandler::Instance())
    s.killsByKind = missions->killsByKind;
  s.stateHash = FinalStateHash();
  return s;
}

namespace {

void Put(std::string& out, const void* data, size_t size) {
  out.append(static_cast<const char*>(data), size);
}
// Appends the raw bytes of the value, so T must be a plain value without padding or pointers. A
// std::string passed here would put addresses into the hash, which differ from run to run.
template <class T>
void Put(std::string& out, const T& value) {
  Put(out, &value, sizeof value);
}
void PutVec(std::string& out, const glm::vec3& v) {
  Put(out, v.x);
  Put(out, v.y);
  Put(out, v.z);
}

}  // namespace

// The values are joined without separators or names, so their order and types are part of the
// hash. Adding, removing or reordering one changes the result and no longer matches hashes stored
// in earlier replays. Floats go in as bits, so even a difference in the last digit shows.
std::string FinalStateHash() {
  std::string bytes;
  if (LevelHandler* level = LevelHandler::instance()) {
    Put(bytes, level->gameFinished);
    Put(bytes, level->timer);
    Put(bytes, level->friendlyCurrentHp);
    Put(bytes, level->progressPercent);
    Put(bytes, level->smallGun);
    Put(bytes, level->mediumGun);
    Put(bytes, level->largeGun);
    Put(bytes, level->lastSummary.reward);
    Put(bytes, level->lastSummary.score);
    for (const EnemyWave& w : level->enemyWaves) {
      Put(bytes, w.killCount);
      Put(bytes, w.currentIndex);
      Put(bytes, w.finish);
    }
  }
  if (MissionHandler* m = MissionHandler::Instance()) {
    for (int i = 1; i <= 27; ++i) {
      // Four characters hold ids from "M01" to "M27" with the terminator; an id with three digits
      // would be cut off.
      char id[4];
      std::snprintf(id, sizeof id, "M%02d", i);
      Put(bytes, m->Get(id));
    }
  }
  if (platform::Camera* cam = platform::Camera::main()) {
    PutVec(bytes, cam->transform().position());
    const glm::quat q = cam->transform().rotation();
    Put(bytes, q.x);
    Put(bytes, q.y);
    Put(bytes, q.z);
    Put(bytes, q.w);
  }
  // Objects are added in the order the engine visits them, so the same enemies visited in another
  // order give another hash. Inactive objects are skipped.
  platform::Engine::Current().ForEachObject([&bytes](platform::GameObject& go) {
    if (!go.activeInHierarchy())
      return;
    if (const Enemy* e = go.GetComponent<Enemy>()) {
      Put(bytes, static_cast<int32_t>(e->enemyType));
      Put(bytes, e->hp);
      PutVec(bytes, go.transform().position());
    }
  });
  return platform::Sha256Hex(bytes);
}

// Guns are taken from the summary, not the options, so the replay names concrete levels even if
// the fight used the stored ones. With 500 frames in the summary, an input at frame 500 is kept
// and one at 501 is dropped.
Replay MakeReplay(const FightOptions& options, const FightSummary& summary,
                  std::vector<ReplayInput> tape, std::string contentDigest) {
  Replay r;
  r.contentDigest = std::move(contentDigest);
  r.level = options.level;
  r.seed = options.seed;
  r.guns = summary.gunLevels;
  r.cards = options.cards;
  r.frameTime = options.frameTime;
  r.maxSeconds = options.maxSeconds;
  r.frames = summary.frames;
  r.stateHash = summary.stateHash;
  // Fingers lifted as the engine shuts down come after the last frame and change nothing.
  std::erase_if(tape, [&](const ReplayInput& in) { return in.frame > summary.frames; });
  r.inputs = std::move(tape);
  return r;
}

// The inputs are copied into shared storage, so the replay may be destroyed once this returns.
// privateDataFolder keeps its default of true, which PrepareFight requires before it will equip
// the recorded cards.
FightOptions ReplayOptions(const Replay& replay, const std::filesystem::path& contentFolder) {
  FightOptions o;
  o.level = replay.level;
  o.seed = replay.seed;
  o.guns = replay.guns;
  o.cards = replay.cards;
  o.frameTime = replay.frameTime;
  o.maxSeconds = replay.maxSeconds;
  o.contentFolder = contentFolder;
  o.autopilot = false;
  o.replay = std::make_shared<const std::vector<ReplayInput>>(replay.inputs);
  return o;
}

}  // namespace kestrel
