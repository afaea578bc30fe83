/*
 * Drives LevelHandler through whole levels on a headless engine and checks when enemies appear,
 * when waves finish, how a level is won or lost, and what it pays and stores. The fixture supplies
 * the game manager, the friendly target and a path, and outside calls are recorded. A typical test
 * builds waves with Item and Wave, hands them to MakeLevel, calls StartLevel, runs frames or
 * seconds, and ends units with Kill, which reports to the level before destroying the unit. Waves
 * do not run until StartLevel is called.
 */
#include <gtest/gtest.h>

#include "combat/FriendlyHandler.h"
#include "platform/base/PlayerPrefs.h"
#include "state/PrefsKeys.h"
#include "tests/combat/CombatTestSupport.h"

namespace kestrel {
namespace {

using platform::GameObject;
using platform::PlayerPrefs;
using test::TestUnit;

class WaveRunnerTest : public ::testing::Test {
 protected:
  WaveRunnerTest() {
    platform::SetLogEcho(false);
    test::RegisterTestUnit();
    test::RegisterUnitTemplate("TSoldier", "soldierIcon", 10, "Soldier");
    test::RegisterUnitTemplate("TTank", "tankIcon", 100, "Tank01");
    // The gun table is global, so the destructor clears it; otherwise these guns would carry over
    // into later tests.
    GunTable::SetCurrent(test::TestGuns());
    // The menu scene is empty, but it has to be registered so that ExitMenu has a scene to enter.
    engine.RegisterScene("Main Menu", [] {});
    GameObject* persistent = engine.CreateObject("Persistent");
    persistent->SetTag("GameManager");
    persistent->AddComponent<Infos>();
    gm = persistent->AddComponent<GameManager>();
    gm->currentlevel = 3;
    gm->maxLvl = 10;
    GameObject* friendlyObject = engine.CreateObject("Friendly");
    friendlyObject->SetTag("Friendly");
    GameObject* boom = engine.CreateObject("Boom", &friendlyObject->transform());
    boom->SetActive(false);
    friendlyObject->AddComponent<FriendlyHandler>()->KilledExplosion = boom;
    path = engine.CreateObject("Path");
    // The three points lie at z = 0, 10 and 20. Units start on the first, and Item takes the third
    // as the shooting position, so the path needs at least three children.
    for (int i = 0; i < 3; ++i) {
      GameObject* p = engine.CreateObject(std::to_string(i), &path->transform());
      p->transform().SetPosition({0.0f, 0.0f, 10.0f * i});
    }
  }
  ~WaveRunnerTest() override {
    GunTable::SetCurrent(std::nullopt);
    platform::SetLogEcho(true);
  }

  EnemyItem Item(const char* recipe, float startTime) {
    EnemyItem item;
    item.Obj = {recipe};
    item.StartTime = startTime;
    item.Path = path;
    item.StartShootingPostion = path->transform().GetChild(2)->gameObject().handle();
    return item;
  }

  EnemyWave Wave(int32_t id, std::vector<EnemyItem> items, float time = 0.0f) {
    EnemyWave w;
    w.id = id;
    w.time_ = time;
    w.enemyItems = std::move(items);
    return w;
  }

  // A controller with `waves`, through its first frame (start-up) but not yet started.
  LevelHandler* MakeLevel(std::vector<EnemyWave> waves) {
    LevelHandler* level = engine.CreateObject("LevelHandler")->AddComponent<LevelHandler>();
    // The waves have to be in place before the frame runs, because start-up sorts their items and
    // collects the enemy icons.
    level->enemyWaves = std::move(waves);
    runtime.RunFrame();
    return level;
  }

  std::vector<TestUnit*> Units() { return engine.FindObjectsOfType<TestUnit>(); }
  std::vector<TestUnit*> UnitsOfWave(int32_t wave) {
    std::vector<TestUnit*> out;
    for (TestUnit* u : Units()) {
      if (u->waveId == wave)
        out.push_back(u);
    }
    return out;
  }
  // The icon goes in first because the last kill finishes the level inside CheckLevelProgress, and
  // the score and summary are already settled when that call returns. Units without the orginal
  // flag do not count toward their wave.
  void Kill(LevelHandler* level, TestUnit* unit) {
    level->AddEnemyDieList(unit->uiIcon);
    if (unit->orginal)
      level->CheckLevelProgress(unit->waveId);
    engine.Destroy(&unit->gameObject());
  }

  // These members are declared ahead of runtime so that they are destroyed after it and stay valid
  // while the engine shuts down.
  platform::ScopedTempDataFolder data;
  RecordingServices rec;
  ScopedGameServices services{rec.AsServices()};
  test::FakeMissionCounters counters;
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
  GameManager* gm = nullptr;
  GameObject* path = nullptr;
};

TEST_F(WaveRunnerTest, StartUpLoadsFriendlyAmmoAndSortsItems) {
  LevelHandler* level =
      MakeLevel({Wave(1, {Item("TTank", 2.0f), Item("TSoldier", 0.5f), Item("TSoldier", 1.0f)})});
  EXPECT_EQ(level->friendlyHp, 1000.0f);
  EXPECT_EQ(level->friendlyCurrentHp, 1000.0f);
  EXPECT_EQ(level->friendly.Get(), engine.FindWithTag("Friendly"));
  EXPECT_EQ(level->smallGun, gm->currentNumS);
  EXPECT_GT(level->smallGun, 0);
  EXPECT_EQ(level->smallGunDamage, static_cast<float>(gm->currentUpgradeDamageS));  // formula off
  // The tank comes first although its item starts last, and the two soldiers share one entry: the
  // icons follow the order in which the items were given, not their start times.
  EXPECT_EQ((std::vector<std::string>{"tankIcon", "soldierIcon"}), level->enemyIcon);
  const auto& items = level->enemyWaves[0].enemyItems;
  EXPECT_EQ(items[0].StartTime, 0.5f);
  EXPECT_EQ(items[2].StartTime, 2.0f);
  EXPECT_FALSE(level->gameStarted);
  EXPECT_EQ(level->TotalEnemyCount(), 3);
}

TEST_F(WaveRunnerTest, ItemsDueTogetherComeOnConsecutiveFrames) {
  LevelHandler* level =
      MakeLevel({Wave(1, {Item("TSoldier", 0.0f), Item("TSoldier", 0.0f), Item("TTank", 0.0f)})});
  runtime.RunFrames(5);
  EXPECT_TRUE(Units().empty()) << "nothing before the player presses play";
  level->StartLevel();
  // Three items need three frames, since items that are due together are created one frame apart.
  runtime.RunFrames(3);
  std::vector<TestUnit*> units = Units();
  ASSERT_EQ(units.size(), 3u);
  std::vector<int64_t> frames;
  for (TestUnit* u : units) frames.push_back(u->createdFrame);
  std::sort(frames.begin(), frames.end());
  EXPECT_EQ(frames[1], frames[0] + 1);
  EXPECT_EQ(frames[2], frames[1] + 1);
  for (TestUnit* u : units) {
    EXPECT_TRUE(u->orginal);
    EXPECT_EQ(u->waveId, 1);
    EXPECT_EQ(u->pathPoints.size(), 3u);
    EXPECT_EQ(u->transform().position(), glm::vec3(0.0f));
  }
}

TEST_F(WaveRunnerTest, PauseFreezesEveryClock) {
  LevelHandler* level = MakeLevel(
      {Wave(1, {Item("TSoldier", 0.0f), Item("TSoldier", 1.0f), Item("TSoldier", 2.0f)})});
  level->StartLevel();
  runtime.RunSeconds(0.5f);
  ASSERT_EQ(Units().size(), 1u);
  level->PauseLevel();
  const float timer = level->timer;
  const float waveTimer = level->enemyWaves[0].currentTimer;
  runtime.RunSeconds(5.0f);
  EXPECT_EQ(level->timer, timer);
  EXPECT_EQ(level->enemyWaves[0].currentTimer, waveTimer);
  EXPECT_EQ(Units().size(), 1u);
  // Leaving the pause panel starts the level again; running waves are not started twice.
  level->StartLevel();
  // Half a second had passed before the pause, so this reaches 1.1 s and only the item at 1.0 is
  // newly due. The next second reaches 2.1 s and brings the last one; the second after that brings
  // nothing.
  runtime.RunSeconds(0.6f);
  EXPECT_EQ(Units().size(), 2u);
  runtime.RunSeconds(1.0f);
  EXPECT_EQ(Units().size(), 3u);
  runtime.RunSeconds(1.0f);
  EXPECT_EQ(Units().size(), 3u);
}

TEST_F(WaveRunnerTest, CheckLastWaveStartsTheFrameAfterItsWaveFinishes) {
  EnemyWave second = Wave(2, {Item("TTank", 0.0f), Item("TTank", 0.5f)});
  second.checkLastWave = true;
  second.CheckId = 1;
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)}), second});
  level->StartLevel();
  runtime.RunSeconds(3.0f);
  ASSERT_EQ(UnitsOfWave(1).size(), 1u);
  EXPECT_TRUE(UnitsOfWave(2).empty()) << "waits for wave 1 however long";
  Kill(level, UnitsOfWave(1)[0]);
  EXPECT_TRUE(level->enemyWaves[0].finish);
  const int64_t killFrame = platform::Time::frameCount();
  runtime.RunFrame();
  std::vector<TestUnit*> wave2 = UnitsOfWave(2);
  ASSERT_EQ(wave2.size(), 1u);
  EXPECT_EQ(wave2[0]->createdFrame, killFrame + 1);
  // Its item times count from that frame, not from the level clock.
  runtime.RunSeconds(0.4f);
  EXPECT_EQ(UnitsOfWave(2).size(), 1u);
  // This reaches 0.6 s after the wave began, so the tank due at 0.5 has come. On the level clock,
  // already past 3 s, it would have been due at once.
  runtime.RunSeconds(0.2f);
  EXPECT_EQ(UnitsOfWave(2).size(), 2u);
}

TEST_F(WaveRunnerTest, CheckLastWaveNamingNoWaveNeverStarts) {
  EnemyWave orphan = Wave(2, {Item("TTank", 0.0f)});
  orphan.checkLastWave = true;
  // No wave has id 9. An id that matches nothing holds the wave back; it is not treated as a
  // condition already met.
  orphan.CheckId = 9;
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)}), orphan});
  level->StartLevel();
  runtime.RunSeconds(2.0f);
  EXPECT_TRUE(UnitsOfWave(2).empty());
}

TEST_F(WaveRunnerTest, ComeSoonerStartsAtItsTimeOrWhenItsWaveFinishes) {
  // Such a wave starts at time_ or when wave comeSoonerId finishes, whichever is first. At 1.1 s
  // wave 3 has passed its time of 1.0, while wave 2, set for 100, still depends on the kill.
  EnemyWave early = Wave(2, {Item("TTank", 0.0f)}, 100.0f);
  early.comeSooner = true;
  early.comeSoonerId = 1;
  EnemyWave onTime = Wave(3, {Item("TTank", 0.0f)}, 1.0f);
  onTime.comeSooner = true;
  onTime.comeSoonerId = 1;
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)}), early, onTime});
  level->StartLevel();
  runtime.RunSeconds(1.1f);
  EXPECT_TRUE(UnitsOfWave(2).empty());
  EXPECT_EQ(UnitsOfWave(3).size(), 1u) << "starts at time_ while wave 1 still runs";
  Kill(level, UnitsOfWave(1)[0]);
  runtime.RunFrame();
  EXPECT_EQ(UnitsOfWave(2).size(), 1u) << "starts early once wave 1 is finished";
}

TEST_F(WaveRunnerTest, KillsLeadToVictoryWithTheSummary) {
  PlayerPrefs::SetInt(PrefsKeys::Level, 2);
  LevelHandler* level = MakeLevel(
      {Wave(1, {Item("TSoldier", 0.0f), Item("TSoldier", 0.0f)}), Wave(2, {Item("TTank", 0.0f)})});
  level->StartLevel();
  runtime.RunFrames(3);
  ASSERT_EQ(Units().size(), 3u);
  // Leaves 750 of 1000 hit points, which the mission counter below reports as 75. Score and reward
  // equal those of the undamaged first completion in the next test, so damage does not lower them.
  level->DamageFriendly(250.0f);
  for (TestUnit* u : UnitsOfWave(1)) Kill(level, u);
  EXPECT_TRUE(level->enemyWaves[0].finish);
  EXPECT_NEAR(level->progressPercent, 200.0f / 3.0f, 1e-3f);
  EXPECT_FALSE(level->gameFinished);
  Kill(level, UnitsOfWave(2)[0]);
  EXPECT_TRUE(level->gameFinished);
  EXPECT_EQ(level->progressPercent, 100.0f);
  // The unit rewards add up to 10 + 10 + 100 = 120, and the 144 paid is 1.2 times that.
  EXPECT_EQ(level->reward, 144);
  EXPECT_EQ(level->mainReward, 120);
  EXPECT_EQ(level->score, 209);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Level), 3);
  EXPECT_EQ(gm->currentlevel, 4);
  EXPECT_TRUE(gm->showRatePanel);
  EXPECT_TRUE(rec.Contains("NetHandler.SendScore(209)"));
  // The event carries level 4 because currentlevel has moved on from 3 by then; the events for a
  // lost level keep the number 3.
  EXPECT_TRUE(rec.Contains("Analytics.NewDesignEvent(Games:4:Complete)"));
  EXPECT_TRUE(rec.Contains("OfflineSaveSystem.SaveProgressIfReady"));
  EXPECT_EQ(counters.Count("M06=75"), 1);
  EXPECT_EQ(counters.Count("SetM01"), 3);
  EXPECT_EQ(counters.Count("UpdateActiveMissionValues"), 1);
}

// Two soldiers (10 each) and a tank (100) killed, judged against what was stored before.
TEST_F(WaveRunnerTest, VictoryPaysAndRecordsByWhatWasCompletedBefore) {
  struct Case {
    const char* what;
    int storedLevel;  // -1: the key is absent
    int currentlevel;
    int score;
    int reward;
    const char* newLevelText;
    int soldierShown, tankShown;  // reward per unit on the summary lines
    int storedAfter;
    int currentAfter;
    bool recorded;  // rate panel raised and the progress saved
  };
  // A level is new when it is above the stored one, and an absent key makes level 1 new. A replay
  // shows a fifth of each unit's reward, so 10 becomes 2 and 100 becomes 20, and it pays 28, a
  // fifth of 144 with the fraction dropped. Level 11 lies past maxLvl 10: it still scores the 200
  // points, but pays as a replay and stores nothing.
  const Case cases[] = {
      {"first completion", 2, 3, 209, 144, "200", 10, 100, 3, 4, true},
      {"first game ever", -1, 1, 209, 144, "200", 10, 100, 1, 2, true},
      {"replay of the last one completed", 3, 3, 9, 28, "0", 2, 20, 3, 3, false},
      {"replay of an early level", 7, 3, 9, 28, "0", 2, 20, 7, 3, false},
      {"the last level, first time", 9, 10, 209, 144, "200", 10, 100, 10, 11, true},
      {"replay past the last level", 11, 11, 209, 28, "200", 2, 20, 11, 11, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One fixture serves all rows, so stored values, the manager's fields and the recorded calls
    // are reset each time; a leftover SendScore could upset the exact count below.
    PlayerPrefs::DeleteAll();
    if (c.storedLevel >= 0)
      PlayerPrefs::SetInt(PrefsKeys::Level, c.storedLevel);
    gm->currentlevel = c.currentlevel;
    gm->showRatePanel = false;
    rec.Clear();
    LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f), Item("TSoldier", 0.0f)}),
                                     Wave(2, {Item("TTank", 0.0f)})});
    level->StartLevel();
    runtime.RunFrames(3);
    ASSERT_EQ(Units().size(), 3u);
    for (TestUnit* u : Units()) Kill(level, u);
    ASSERT_TRUE(level->gameFinished);
    EXPECT_EQ(level->score, c.score);
    EXPECT_EQ(level->reward, c.reward);
    EXPECT_EQ(level->lastSummary.newLevelScoreText, c.newLevelText);
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Level, -1), c.storedAfter);
    EXPECT_EQ(gm->currentlevel, c.currentAfter);
    EXPECT_EQ(gm->showRatePanel, c.recorded);
    EXPECT_EQ(rec.Contains("OfflineSaveSystem.SaveProgressIfReady"), c.recorded);
    EXPECT_EQ(rec.Count("NetHandler.SendScore(" + std::to_string(c.score) + ")"), 1);
    for (const KillSummaryEntry& e : level->lastSummary.entries)
      EXPECT_EQ(e.shownReward, e.icon == "tankIcon" ? c.tankShown : c.soldierShown) << e.icon;
    // The old controller has to be gone before MakeLevel builds the next, because a second
    // controller removes itself while another exists.
    engine.Destroy(&level->gameObject());
    runtime.RunFrame();
  }
}

TEST_F(WaveRunnerTest, FriendlyDestroyedLosesAndALaterLastKillDoesNotWin) {
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
  level->StartLevel();
  runtime.RunFrame();
  level->DamageFriendly(3000.0f);
  EXPECT_TRUE(level->gameFinished);
  EXPECT_TRUE(engine.Find("Friendly/Boom") != nullptr);
  EXPECT_TRUE(rec.Contains("Analytics.NewDesignEvent(Games:3:Killed)"));
  // The only enemy dies after the loss. The result is already settled, so no level is stored, the
  // level number stays at 3 and the missions are updated once, not twice.
  Kill(level, Units()[0]);
  EXPECT_FALSE(rec.Contains("Analytics.NewDesignEvent(Games:3:Complete)"));
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefsKeys::Level));
  EXPECT_EQ(gm->currentlevel, 3);
  EXPECT_EQ(counters.Count("UpdateActiveMissionValues"), 1);
}

TEST_F(WaveRunnerTest, EmptyAmmunitionLosesTwoSecondsLaterUnlessARoundCameMeanwhile) {
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
  level->StartLevel();
  level->smallGun = level->mediumGun = level->largeGun = 0;
  level->StartCheckAmmo();
  level->mediumGun = 1;  // a card's extra round during the wait keeps the level going
  // The wait lasts two seconds and ammunition is judged again at its end. mediumGun is 1 by then,
  // so the level continues.
  runtime.RunSeconds(2.1f);
  EXPECT_FALSE(level->gameFinished);

  level->mediumGun = 0;
  // The earlier check has run its course, so a new one is started and its two seconds count from
  // here: still playing at 1.9 s, lost at 2.1 s.
  level->StartCheckAmmo();
  runtime.RunSeconds(1.9f);
  EXPECT_FALSE(level->gameFinished);
  runtime.RunSeconds(0.2f);
  EXPECT_TRUE(level->gameFinished);
  EXPECT_TRUE(rec.Contains("Analytics.NewDesignEvent(Games:3:NoAmmo)"));
}

TEST_F(WaveRunnerTest, AnyOneGunStillLoadedKeepsTheLevelGoing) {
  struct Case {
    const char* what;
    int32_t small, medium, large;
  };
  const Case cases[] = {
      {"rockets only", 0, 2, 0}, {"heavy rounds only", 0, 0, 1}, {"bullets only", 5, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
    level->StartLevel();
    level->smallGun = c.small;
    level->mediumGun = c.medium;
    level->largeGun = c.large;
    level->StartCheckAmmo();
    runtime.RunSeconds(2.5f);
    EXPECT_FALSE(level->gameFinished);
    // The level ends this row unfinished with its unit alive, so the unit is destroyed too and
    // does not linger into the next row.
    for (TestUnit* u : Units()) engine.Destroy(&u->gameObject());
    engine.Destroy(&level->gameObject());
    runtime.RunFrame();
  }
  EXPECT_FALSE(rec.Contains("Analytics.NewDesignEvent(Games:3:NoAmmo)"));
}

TEST_F(WaveRunnerTest, UnitsRemovedWithoutDyingStillLetTheWaveFinish) {
  // A wave finishes once kills and removals together reach its item count, here 1 + 1 = 2,
  // whichever of the two comes last.
  for (const bool leaveFirst : {false, true}) {
    SCOPED_TRACE(leaveFirst ? "the first unit leaves, the last is killed"
                            : "the first unit is killed, the last leaves");
    LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f), Item("TTank", 0.0f)})});
    level->StartLevel();
    runtime.RunFrames(2);
    std::vector<TestUnit*> units = Units();
    ASSERT_EQ(units.size(), 2u);
    TestUnit* leaving = leaveFirst ? units[0] : units[1];
    TestUnit* killed = leaveFirst ? units[1] : units[0];
    if (leaveFirst) {
      leaving->LeaveWithoutDying();
      leaving->LeaveWithoutDying();  // once only
      EXPECT_FALSE(level->enemyWaves[0].finish);
      EXPECT_FALSE(level->gameFinished);
      Kill(level, killed);
    } else {
      Kill(level, killed);
      leaving->LeaveWithoutDying();
      leaving->LeaveWithoutDying();
    }
    EXPECT_EQ(level->enemyWaves[0].removedCount, 1);
    EXPECT_EQ(level->enemyWaves[0].killCount, 1);
    EXPECT_TRUE(level->enemyWaves[0].finish);
    EXPECT_TRUE(level->gameFinished) << "the level can be won";
    // Progress counts kills alone, 1 of 2, so a level can be won with less than 100 percent.
    EXPECT_EQ(level->progressPercent, 50.0f);
    EXPECT_EQ(level->enemyDieIcon.size(), 1u) << "no icon for the removed unit";
    for (TestUnit* u : Units()) engine.Destroy(&u->gameObject());
    engine.Destroy(&level->gameObject());
    runtime.RunFrame();
  }
}

TEST_F(WaveRunnerTest, EmptyWaveNeverFinishesAndCountsNothing) {
  // The only enemy dies, yet the level is not won: wave 2 has no unit whose end could finish it,
  // and victory waits for it. One empty wave in the level data is enough to keep a level from
  // being won.
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)}), Wave(2, {})});
  level->StartLevel();
  runtime.RunFrame();
  EXPECT_EQ(level->TotalEnemyCount(), 1);
  Kill(level, Units()[0]);
  EXPECT_FALSE(level->enemyWaves[1].finish);
  EXPECT_FALSE(level->gameFinished);
}

TEST_F(WaveRunnerTest, KillForAnUnknownWaveIsLoggedAndIgnored) {
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
  platform::LogCapture log;
  level->CheckLevelProgress(42);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Wave with id 42 not found!"));
  EXPECT_EQ(level->enemyWaves[0].killCount, 0);
}

TEST_F(WaveRunnerTest, SpecificWavesFinished) {
  LevelHandler* level =
      MakeLevel({Wave(1, {Item("TSoldier", 0.0f)}), Wave(2, {Item("TSoldier", 0.0f)})});
  level->enemyWaves[0].finish = true;
  const std::vector<int32_t> none;
  const std::vector<int32_t> first{1};
  const std::vector<int32_t> both{1, 2};
  const std::vector<int32_t> missing{7};
  // A null or empty list asks for nothing, so the answer is true. An id that names no wave gives
  // false, in line with a CheckId without a wave, which never lets its wave start.
  EXPECT_TRUE(level->AreSpecificWavesFinished(nullptr));
  EXPECT_TRUE(level->AreSpecificWavesFinished(&none));
  EXPECT_TRUE(level->AreSpecificWavesFinished(&first));
  EXPECT_FALSE(level->AreSpecificWavesFinished(&both));
  EXPECT_FALSE(level->AreSpecificWavesFinished(&missing));
  EXPECT_FALSE(level->AreAllWavesFinished());
}

TEST_F(WaveRunnerTest, SecondControllerDestroysItself) {
  LevelHandler* first = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
  // MakeLevel runs a frame, in which the newcomer can remove itself. second may therefore point to
  // a destroyed object, so it is compared but not dereferenced.
  LevelHandler* second = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
  EXPECT_EQ(LevelHandler::instance(), first);
  EXPECT_TRUE(second == nullptr || engine.FindObjectsOfType<LevelHandler>().size() == 1u);
}

TEST_F(WaveRunnerTest, LeavingPaysOnceAfterTwoRealSeconds) {
  LevelHandler* level = MakeLevel({Wave(1, {Item("TSoldier", 0.0f)})});
  level->reward = 144;
  Infos* infos = Infos::Instance();
  const int32_t cashBefore = infos->cash;
  // Time is stopped before leaving, and ExitMenu has to set the scale back to 1. The second call
  // must not ask for the reward again.
  platform::Time::SetTimeScale(0.0f);
  level->ExitMenu();
  level->ExitMenu();
  EXPECT_EQ(rec.Count("RewardSystem.GetCashReward(144)"), 1);
  EXPECT_EQ(platform::Time::timeScale(), 1.0f);
  EXPECT_TRUE(rec.Contains("OfflineSaveSystem.MarkGameCompletedForDailyReward"));
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefsKeys::FirstGameEnd));
  // The reward is requested at once, but the cash arrives after two seconds: nothing at 1.9 s, 144
  // more at 2.1 s. infos is still read once the menu scene is active, so that object has to
  // survive the scene change.
  runtime.RunSeconds(1.9f);
  EXPECT_EQ(infos->cash, cashBefore);
  runtime.RunSeconds(0.2f);
  runtime.RunFrame();
  EXPECT_EQ(infos->cash, cashBefore + 144);
  EXPECT_EQ(engine.activeSceneName(), "Main Menu");
}

}  // namespace
}  // namespace kestrel
