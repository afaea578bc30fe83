/*
 * Runs one combat level from its first frame to the return to the main menu. Start prepares the
 * friendly unit's health, the icon list and the gun damages; StartLevel then launches one RunWave
 * routine per wave, which feeds due items to SpawnEnemy. Kills and departures come back through
 * CheckLevelProgress and RemoveFromWave, which mark waves finished, and a finished wave can in
 * turn release another one. The level ends when every wave is finished, the friendly unit's health
 * runs out or all guns stay empty, and gameFinished lets the first of these decide the outcome.
 * ExitMenu then pays the reward and loads the menu scene.
 */
#include "combat/LevelHandler.h"

#include <algorithm>
#include <string>

#include "combat/CombatHud.h"
#include "combat/CombatLayers.h"
#include "combat/DamageFormula.h"
#include "combat/FriendlyHandler.h"
#include "combat/HpBar.h"
#include "combat/MissionCounters.h"
#include "combat/OffScreenArrow.h"
#include "combat/WaveUnit.h"
#include "platform/base/BlockHeap.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::GameObject;
using platform::Handle;
using platform::PlayerPrefs;
using platform::SingleInstance;
using platform::TemplateLibrary;
using platform::TemplateRef;
using platform::Time;

namespace {

// Full health of the friendly unit in every level: Start writes it over whatever the two health
// fields held, so 10 points of damage are 1% of the bar.
constexpr float kFriendlyHp = 1000.0f;
constexpr std::string_view kHpBarCanvas = "HPBarCanvas";
constexpr std::string_view kMainMenuScene = "Main Menu";

// An empty reference means the template is optional and gives nullptr silently, while a name the
// library lacks is logged. Callers only have to test the result. With no parent the object is
// created without one.
GameObject* InstantiateUnder(const TemplateRef& ref, GameObject* parent) {
  if (ref.empty())
    return nullptr;
  const platform::ObjectTemplate* t = TemplateLibrary::Instance().Find(ref.name);
  if (t == nullptr) {
    platform::LogError("No template named \"" + ref.name + "\".");
    return nullptr;
  }
  return platform::Instantiate(*t, parent != nullptr ? &parent->transform() : nullptr);
}

// Gives 0 without a game manager, which CheckLevelProgress treats like level 1.
int32_t CurrentLevelNumber() {
  GameManager* gm = GameManager::instance();
  return gm != nullptr ? gm->currentlevel : 0;
}

}  // namespace

LevelHandler* LevelHandler::instance() {
  return SingleInstance<LevelHandler>::Get();
}

void LevelHandler::Awake() {
  gameStarted = false;
  if (platform::FindWithTag("GameManager") == nullptr && GameManager::instance() == nullptr) {
    if (GameManagerTemplate.empty()) {
      platform::LogWarning("No game manager in the scene and no GameManagerTemplate to make one.");
    } else if (InstantiateUnder(GameManagerTemplate, nullptr) != nullptr) {
      Invoke(
          "SetAmmo", [this] { SetAmmo(); }, 0.5f);
    }
  }
  // Only the handler that wins the claim may register as the running level. A second one leaves
  // here, so it can't replace the first in GameServices.
  if (!SingleInstance<LevelHandler>::Claim(*this))
    return;
  GameServices::Current().runningLevel = this;
  ApplyCombatCollisionMatrix();
}

void LevelHandler::OnDestroy() {
  // The comparison matters when a second handler is destroyed: it must not clear the registration
  // of the one still running the level.
  if (GameServices::Current().runningLevel == this)
    GameServices::Current().runningLevel = nullptr;
  SingleInstance<LevelHandler>::Release(*this);
}

void LevelHandler::Start() {
  // These caps feed miLeCurrentD and roLeCurrentD below. Being assigned here, they replace any
  // value the fields had before Start.
  roFixMaxD = 350.0f;
  miFixMaxD = 1100.0f;
  friendlyHp = kFriendlyHp;
  friendlyCurrentHp = kFriendlyHp;
  friendly = platform::FindWithTag("Friendly");

  std::vector<std::string> icons;
  size_t units = 0;
  // Collects each distinct icon once, in authored order, because the items are sorted by time only
  // afterwards. Items whose template has no Enemy component are left out but still count towards
  // the reserve below.
  for (const EnemyWave& wave : enemyWaves) {
    units += wave.enemyItems.size();
    for (const EnemyItem& item : wave.enemyItems) {
      const UnitTemplateInfo info = DescribeUnitTemplate(item.Obj);
      if (!info.isUnit)
        continue;
      if (std::find(icons.begin(), icons.end(), info.uiIcon) == icons.end())
        icons.push_back(info.uiIcon);
    }
  }
  // RunWave looks only at the item at currentIndex, so an unsorted list would hold back an early
  // unit behind a later one.
  for (EnemyWave& wave : enemyWaves) SortEnemyItemsByStartTime(wave.enemyItems);
  enemyIcon = icons;
  // A kill adds an icon; room for the level's units (and as many follow-ups) keeps kills from
  // growing the list mid-fight.
  enemyDieIcon.reserve(2 * units);
  // The fight's units, effects and lists grow from memory taken now, at the start.
  platform::block_heap::ReserveHeadroom();
  if (CombatHud* hud = CombatHud::Current())
    hud->SetEnemyStartList(enemyIcon);
  SetFirendlyHpBar();

  // Must be found before the marker below and before any spawn, since the zone marker and the
  // off-screen arrows are created under it.
  hpCanvas = platform::Find(kHpBarCanvas);
  if (GameObject* marker = InstantiateUnder(friendlyZone, hpCanvas.Get())) {
    if (HpBar* bar = marker->GetComponentInChildren<HpBar>(true)) {
      bar->target = friendly;
      bar->offset_x = bar->offset_y = bar->offset_z = 0.0f;
    }
  }

  // Has to run before the three damage calculations: SetAmmo writes the plain upgrade damages into
  // the same fields, and the formula results must replace them.
  SetAmmo();
  if (GameManager* gm = GameManager::instance()) {
    d = gm->currentUpgradeDamageS;
    roCurrentGunD = static_cast<float>(gm->currentUpgradeDamageM);
    miCurrentGunD = static_cast<float>(gm->currentUpgradeDamageL);
  }
  smallGunDamage = Calc();
  largeGunDamage = miLeCurrentD();
  mediumGunDamage = roLeCurrentD();
}

void LevelHandler::Update() {
  if (gameStarted)
    timer += Time::deltaTime();
}

void LevelHandler::StartLevel() {
  gameStarted = true;
  for (size_t i = 0; i < enemyWaves.size(); ++i) {
    // StartLevel also resumes after PauseLevel. Without this flag a resumed wave would get a
    // second routine, and both would advance its clock and take items from it.
    if (enemyWaves[i].routineStarted)
      continue;
    enemyWaves[i].routineStarted = true;
    StartRoutine(RunWave(i));
  }
}

// Stays alive for the whole level and checks its wave once per frame; while gameStarted is false
// it just waits. At most one unit is spawned per frame, so three items with StartTime 0 appear
// over three consecutive frames.
platform::Routine LevelHandler::RunWave(size_t waveIndex) {
  for (;;) {
    if (gameStarted && waveIndex < enemyWaves.size()) {
      EnemyWave& wave = enemyWaves[waveIndex];
      bool clockRuns = false;
      // Here time_ is the latest start: with time_ 30 and the other wave finished at 18 s, this
      // wave's clock starts at 18 s. An unknown comeSoonerId leaves only the time condition.
      // checkLastWave has no effect on such a wave.
      if (wave.comeSooner && !wave.finish) {
        const int other = GetWaveIndexByCheckId(wave.comeSoonerId);
        const bool otherFinished = other >= 0 && enemyWaves[static_cast<size_t>(other)].finish;
        clockRuns = otherFinished || timer >= wave.time_;
      } else {
        // Here time_ is the earliest start, and checkLastWave adds a second condition: with time_
        // 30 and wave CheckId finished at 42 s, the clock starts at 42 s. If no wave has that id,
        // the clock never runs.
        clockRuns = timer >= wave.time_ && !wave.finish;
        if (clockRuns && wave.checkLastWave) {
          const int other = GetWaveIndexByCheckId(wave.CheckId);
          clockRuns = other >= 0 && enemyWaves[static_cast<size_t>(other)].finish;
        }
      }
      if (clockRuns) {
        // The wave has its own clock, so StartTime counts from the wave's start and not the
        // level's: an item with StartTime 4 in a wave released at 18 s appears at about 22 s.
        wave.currentTimer += Time::deltaTime();
        const auto index = static_cast<size_t>(wave.currentIndex);
        if (index < wave.enemyItems.size() &&
            wave.enemyItems[index].StartTime <= wave.currentTimer) {
          // The waves are fixed once the level loads, so the item can be read in place (a copy
          // would allocate for its names and second-stage list on every spawn).
          const EnemyItem& item = wave.enemyItems[index];
          const int32_t id = wave.id;
          // Advanced before the spawn and whatever its result, so an item with a missing template
          // or path is logged once instead of on every frame.
          ++wave.currentIndex;
          SpawnEnemy(item, true, id);
        }
      }
    }
    co_await platform::NextFrame{};
  }
}

// Checks the template and the path before creating anything, so a failed item leaves no half-made
// unit behind. The path's children are its points, and the unit starts at child 0 without
// rotation.
GameObject* LevelHandler::SpawnEnemy(const EnemyItem& item, bool orginal, int32_t waveid) {
  const platform::ObjectTemplate* recipe = TemplateLibrary::Instance().Find(item.Obj.name);
  if (recipe == nullptr) {
    platform::LogError("Wave " + std::to_string(waveid) + ": no unit template named \"" +
                       item.Obj.name + "\".");
    return nullptr;
  }
  GameObject* path = item.Path.Get();
  if (path == nullptr || path->transform().childCount() == 0) {
    platform::LogError("Wave " + std::to_string(waveid) + ": unit \"" + item.Obj.name +
                       "\" has no path points.");
    return nullptr;
  }
  const glm::vec3 start = path->transform().GetChild(0)->position();
  GameObject* unit = platform::Instantiate(*recipe, start, glm::quat(1, 0, 0, 0));
  if (unit == nullptr)
    return nullptr;
  // Stays empty when no arrow template is set; JoinWave is called either way and gets the handle
  // so that the unit knows its arrow.
  Handle<GameObject> arrowHandle;
  if (GameObject* arrow = InstantiateUnder(enemyArrow, hpCanvas.Get())) {
    if (OffScreenArrow* a = arrow->GetComponentInChildren<OffScreenArrow>(true))
      a->target = unit;
    arrowHandle = arrow;
  }
  if (WaveUnit* u = unit->GetComponent<WaveUnit>())
    u->JoinWave(item, orginal, waveid, arrowHandle);
  else
    platform::LogWarning("Template \"" + item.Obj.name + "\" has no unit component.");
  return unit;
}

// The stable sort keeps authored order among items with equal StartTime, so units due together
// spawn in the order they were written.
void LevelHandler::SortEnemyItemsByStartTime(std::vector<EnemyItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const EnemyItem& a, const EnemyItem& b) {
    return a.StartTime < b.StartTime;
  });
}

// Returns the first wave with this id, or -1. With duplicate ids, kills and removals are therefore
// all counted on the first one.
int LevelHandler::GetWaveIndexByCheckId(int32_t checkId) const {
  for (size_t i = 0; i < enemyWaves.size(); ++i) {
    if (enemyWaves[i].id == checkId)
      return static_cast<int>(i);
  }
  return -1;
}

// Also true for a level without waves, but its callers ask only after a kill or removal has been
// booked on an existing wave.
bool LevelHandler::AreAllWavesFinished() const {
  return std::all_of(enemyWaves.begin(), enemyWaves.end(),
                     [](const EnemyWave& w) { return w.finish; });
}

bool LevelHandler::AreSpecificWavesFinished(const std::vector<int32_t>* ids) const {
  if (ids == nullptr || ids->empty())
    return true;
  for (int32_t id : *ids) {
    const bool found = std::any_of(enemyWaves.begin(), enemyWaves.end(),
                                   [id](const EnemyWave& w) { return w.id == id && w.finish; });
    if (!found)
      return false;
  }
  return true;
}

// ---- ammunition and damage ----------------------------------------------------------------

void LevelHandler::SetAmmo() {
  // Without a game manager the counts and damages keep their present values, and the HUD is still
  // refreshed.
  if (GameManager* gm = GameManager::instance()) {
    gm->CheckAmmoUpdateMainMenu();
    smallGun = gm->currentNumS;
    smallGunDamage = static_cast<float>(gm->currentUpgradeDamageS);
    mediumGun = gm->currentNumM;
    mediumGunDamage = static_cast<float>(gm->currentUpgradeDamageM);
    largeGun = gm->currentNumL;
    largeGunDamage = static_cast<float>(gm->currentUpgradeDamageL);
  }
  // The HUD's redraw starts the empty-guns check itself; without a HUD it must be started here, or
  // running out of ammunition would not end the level.
  if (CombatHud* hud = CombatHud::Current())
    hud->SetAmmoText();
  else
    StartCheckAmmo();
}

// Works from the current balance fields, so d must hold the upgrade damage first. p keeps its
// earlier value when the formula gives none.
float LevelHandler::Calc() {
  const SmallGunResult r = CalcSmallGun({setFormula, maxD, d, faA, faB, finD, minHP});
  uD = r.uD;
  if (r.p)
    p = *r.p;
  return r.damage;
}

float LevelHandler::CalcTwo() {
  const SmallGunResult r = CalcSmallGun({setFormula2, maxD2, d2, faA2, faB2, finD2, minHP2});
  uD2 = r.uD;
  return r.damage;
}

// Large gun damage. The factors are overwritten only when the formula produced them, so after a
// call without factors they still show the last ones computed.
float LevelHandler::miLeCurrentD() {
  const HeavyGunResult r = CalcHeavyGun({miSetFormula, miCurrentGunD, miLeMaxD, miFixMaxD});
  if (r.factor1)
    miFactor1 = *r.factor1;
  if (r.factor2)
    miFactor2 = *r.factor2;
  miLeCurrentDCalc = r.damage;
  return r.damage;
}

// The same calculation for the medium gun, with its own balance fields and cap.
float LevelHandler::roLeCurrentD() {
  const HeavyGunResult r = CalcHeavyGun({roSetFormula, roCurrentGunD, roLeMaxD, roFixMaxD});
  if (r.factor1)
    roFactor1 = *r.factor1;
  if (r.factor2)
    roFactor2 = *r.factor2;
  roLeCurrentDCalc = r.damage;
  return r.damage;
}

// The counts are passed by value and live in the routine's frame, so they stay those of the
// starting moment during the wait. Several checks may overlap; gameFinished lets only the first
// open the panel.
platform::Routine LevelHandler::CheckAmmo(int32_t sg, int32_t mg, int32_t lg) {
  co_await platform::WaitForSeconds{2.0f};
  // A card may hand out a round while the check waits; the level is lost only when the guns
  // are still empty now as well.
  if (IsOutOfAmmo(sg, mg, lg) && IsOutOfAmmo(smallGun, mediumGun, largeGun))
    OpenPanelMissionFailed(false);
}

void LevelHandler::StartCheckAmmo() {
  // A check started with any gun still loaded can only end without effect, so only the
  // redraws that find every gun empty start one (each still judging its own captured counts).
  if (IsOutOfAmmo(smallGun, mediumGun, largeGun))
    StartRoutine(CheckAmmo(smallGun, mediumGun, largeGun));
}

// ---- kills and progress --------------------------------------------------------------------

void LevelHandler::AddEnemyDieList(const std::string& icon) {
  // The icon of the last kill must be added before CheckLevelProgress is called for it, since that
  // call may already build the end summary from this list.
  enemyDieIcon.push_back(icon);
}

int32_t LevelHandler::TotalEnemyCount() const {
  int32_t total = 0;
  for (const EnemyWave& w : enemyWaves) total += static_cast<int32_t>(w.enemyItems.size());
  return total;
}

void LevelHandler::CheckLevelProgress(int32_t waveid) {
  const int index = GetWaveIndexByCheckId(waveid);
  if (index < 0) {
    platform::LogWarning("Wave with id " + std::to_string(waveid) + " not found!");
    return;
  }
  EnemyWave& wave = enemyWaves[static_cast<size_t>(index)];
  wave.killCount += 1;
  // Killed and departed units both use up the wave: with 5 items, 3 kills and 2 removals finish
  // it.
  if (wave.killCount + wave.removedCount >= static_cast<int32_t>(wave.enemyItems.size()))
    wave.finish = true;

  // Only kills raise the percentage: 4 kills out of 10 units give 40, and a level where one of 10
  // units left ends at 90. It must be up to date before the completion check below, because the
  // summary reads it.
  int32_t kills = 0;
  for (const EnemyWave& w : enemyWaves) kills += w.killCount;
  const int32_t total = TotalEnemyCount();
  if (total >= 1)
    progressPercent = static_cast<float>(kills) / static_cast<float>(total) * 100.0f;

  // Fires on the first counted kill, whatever the percentage. The key is stored even when no
  // attribution service is present, so the event isn't sent later in that case.
  if (CurrentLevelNumber() <= 1 && !PlayerPrefs::HasKey(PrefsKeys::first20percent)) {
    if (AttributionService* attribution = GameServices::Current().attribution)
      attribution->TrackEvent(firstKillEventToken);
    PlayerPrefs::SetInt(PrefsKeys::first20percent, 1);
  }
  if (CombatHud* hud = CombatHud::Current())
    hud->CheckProgressPercent(progressPercent);
  if (MissionCounters* counters = MissionCounters::Current())
    counters->SetM01();
  if (AreAllWavesFinished())
    OpenPanelMissionComplete();
}

// Counts a departure towards finishing the wave, but leaves the kill count, percentage and mission
// counters alone. It can complete the level just as a kill can.
void LevelHandler::RemoveFromWave(int32_t waveid) {
  const int index = GetWaveIndexByCheckId(waveid);
  if (index < 0) {
    platform::LogWarning("Wave with id " + std::to_string(waveid) + " not found!");
    return;
  }
  EnemyWave& wave = enemyWaves[static_cast<size_t>(index)];
  wave.removedCount += 1;
  if (wave.killCount + wave.removedCount >= static_cast<int32_t>(wave.enemyItems.size()))
    wave.finish = true;
  if (AreAllWavesFinished())
    OpenPanelMissionComplete();
}

// ---- friendly unit ---------------------------------------------------------------------------

void LevelHandler::DamageFriendly(float amount) {
  // Health isn't clamped and may go below zero; the bar update treats that like zero and ends the
  // level.
  friendlyCurrentHp -= amount;
  SetFirendlyHpBar();
}

void LevelHandler::SetFirendlyHpBar() {
  // Guards the division below, and stops later hits from redrawing the bar or changing an outcome
  // already decided.
  if (gameFinished || !(friendlyHp > 0.0f))
    return;
  const float fill = friendlyCurrentHp / friendlyHp;
  if (CombatHud* hud = CombatHud::Current())
    hud->SetFirendlyHpBar(fill);
  if (fill <= 0.0f) {
    if (GameObject* f = friendly.Get()) {
      if (FriendlyHandler* handler = f->GetComponentInChildren<FriendlyHandler>(true)) {
        if (GameObject* boom = handler->KilledExplosion.Get())
          boom->SetActive(true);
      }
    }
    OpenPanelMissionFailed(true);
  }
}

// ---- outcome ---------------------------------------------------------------------------------

UnitTemplateInfo LevelHandler::DescribeUnitTemplate(const TemplateRef& ref) {
  // Looks at the root's components only, then follows embedded templates inwards. The outermost
  // Enemy component wins, and fields it lacks are not filled in from a deeper one. The result has
  // isUnit false when none is found.
  UnitTemplateInfo info;
  const platform::ObjectTemplate* t = TemplateLibrary::Instance().Find(ref.name);
  const platform::ObjectRecipe* node = t != nullptr ? &t->root() : nullptr;
  // An embedding root brings the embedded template's components.
  for (int depth = 0; node != nullptr && depth < 8; ++depth) {
    for (const platform::ComponentRecipe& c : node->components) {
      if (c.type != "Enemy")
        continue;
      info.isUnit = true;
      const platform::Json& f = c.fields;
      if (auto it = f.find("uiIcon"); it != f.end() && it->is_string())
        info.uiIcon = it->get<std::string>();
      if (auto it = f.find("reward"); it != f.end() && it->is_number_integer())
        info.reward = it->get<int32_t>();
      // The type may be authored as a name or as a number; both are compared with Soldier.
      if (auto it = f.find("enemyType"); it != f.end()) {
        if (it->is_string())
          info.soldier = EnemyTypeFromName(it->get<std::string>()) == EnemyType::Soldier;
        else if (it->is_number_integer())
          info.soldier = it->get<int32_t>() == static_cast<int32_t>(EnemyType::Soldier);
      } else {
        info.soldier = true;  // the unit kind's default
      }
      return info;
    }
    if (node->templateName.empty())
      break;
    const platform::ObjectTemplate* inner = TemplateLibrary::Instance().Find(node->templateName);
    node = inner != nullptr ? &inner->root() : nullptr;
  }
  return info;
}

// Builds the summary and copies its totals into the handler, where ExitMenu later reads the
// reward. It may also send the score, so both outcome methods call it behind their gameFinished
// check.
KillSummary LevelHandler::EnemyIconEndLst() {
  GameManager* gm = GameManager::instance();
  KillSummaryInput in;
  in.enemyDieIcon = &enemyDieIcon;
  in.waves = &enemyWaves;
  in.lookup = &LevelHandler::DescribeUnitTemplate;
  in.storedLevel = PlayerPrefs::GetInt(PrefsKeys::Level, 0);
  in.currentlevel = gm != nullptr ? gm->currentlevel : 0;
  in.maxLvl = gm != nullptr ? gm->maxLvl : 0;
  in.progressPercent = progressPercent;
  KillSummary s = BuildKillSummary(in);
  reward = s.reward;
  mainReward = s.mainReward;
  subReward = s.subReward;
  score = s.score;
  if (s.sendScore) {
    if (BackendClient* backend = GameServices::Current().backend)
      backend->SendScore(score);
  }
  return s;
}

void LevelHandler::SaveMissions() {
  // Both outcomes come through here, and OpenPanelMissionFailed does so even after the level has
  // ended; the flag keeps mission values from being applied twice.
  if (missionsSaved_)
    return;
  missionsSaved_ = true;
  if (MissionCounters* counters = MissionCounters::Current())
    counters->UpdateActiveMissionValues();
}

void LevelHandler::OpenPanelMissionComplete() {
  if (gameFinished)
    return;
  // Must come before the progress update below: the summary depends on the stored level and
  // currentlevel as they were during play.
  lastSummary = EnemyIconEndLst();
  gameFinished = true;
  if (MissionCounters* counters = MissionCounters::Current()) {
    // Truncated to a whole percent, so 666 of 1000 health counts as 66. It has to be set before
    // SaveMissions, which applies the counters only once.
    const float percent = friendlyHp > 0.0f ? friendlyCurrentHp / friendlyHp * 100.0f : 0.0f;
    counters->Set("M06", static_cast<int32_t>(percent));
  }
  SaveMissions();
  GameManager* gm = GameManager::instance();
  // Only a level beyond the stored one advances progress: with 2 stored, winning level 3 stores 3
  // and moves currentlevel to 4, while winning level 2 again changes neither.
  if (gm != nullptr && (!PlayerPrefs::HasKey(PrefsKeys::Level) ||
                        PlayerPrefs::GetInt(PrefsKeys::Level) < gm->currentlevel)) {
    PlayerPrefs::SetInt(PrefsKeys::Level, gm->currentlevel);
    gm->showRatePanel = true;
    gm->currentlevel += 1;
    if (ProgressSaver* saver = GameServices::Current().saver)
      saver->SaveProgressIfReady();
  }
  if (CombatHud* hud = CombatHud::Current())
    hud->ShowOutcome(true, false, lastSummary);
  if (AnalyticsService* analytics = GameServices::Current().analytics)
    analytics->NewDesignEvent("Games:" + std::to_string(CurrentLevelNumber()) + ":Complete");
}

void LevelHandler::OpenPanelMissionFailed(bool Die) {
  if (!gameFinished) {
    lastSummary = EnemyIconEndLst();
    if (CombatHud* hud = CombatHud::Current())
      hud->ShowOutcome(false, Die, lastSummary);
    if (AnalyticsService* analytics = GameServices::Current().analytics) {
      analytics->NewDesignEvent("Games:" + std::to_string(CurrentLevelNumber()) +
                                (Die ? ":Killed" : ":NoAmmo"));
    }
    gameFinished = true;
  }
  SaveMissions();
}

void LevelHandler::ExitMenu() {
  if (ProgressSaver* saver = GameServices::Current().saver)
    saver->MarkGameCompletedForDailyReward();
  if (!PlayerPrefs::HasKey(PrefsKeys::FirstGameEnd)) {
    if (AttributionService* attribution = GameServices::Current().attribution)
      attribution->TrackEvent(firstGameEndEventToken);
    PlayerPrefs::SetInt(PrefsKeys::FirstGameEnd, 1);
  }
  // Everything below, payment and scene change, happens once however often leaving is requested;
  // the steps above run on each call.
  if (exitGame)
    return;
  exitGame = true;
  Time::SetTimeScale(1.0f);
  if (RewardCounter* counter = GameServices::Current().rewardCounter)
    counter->GetCashReward(reward);
  // The handler is passed as a parameter because parameters are copied into the coroutine's frame.
  // A capture would live in the temporary lambda, which is gone by the time the routine resumes.
  StartRoutine([](LevelHandler* self) -> platform::Routine {
    // Real time, so the wait doesn't depend on the time scale.
    co_await platform::WaitForSecondsRealtime{2.0f};
    platform::LogDebug("level over: back to the main menu");
    if (GameManager* gm = GameManager::instance())
      gm->AddCash(self->reward);
    if (platform::Engine::Current().HasScene(kMainMenuScene))
      platform::Engine::Current().LoadScene(kMainMenuScene);
    else
      platform::LogError("No scene named \"Main Menu\".");
  }(this));
}

void LevelHandler::ExtraRewardVideo() {
  // The half is rounded down: a reward of 25 grows by 12 to 37. It must be added before ExitMenu,
  // which hands the reward to the counter.
  reward += static_cast<int32_t>(static_cast<float>(reward) * 0.5f);
  ExitMenu();
}

}  // namespace kestrel
