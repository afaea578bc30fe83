/*
 * Checks the state object made of Infos and GameManager against a known gun table and services
 * that record their calls. The fixture sets up the table, a temporary data folder and a headless
 * engine; a test then builds the object, acts on it and reads its fields, the stored preferences
 * and the ordered log of calls. Work that is delayed, such as destruction and the currency
 * refresh, shows up only after the runtime has been stepped. The gun table and the services are
 * reached through static functions, so tests that change them affect whatever runs next in the
 * same test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/InputInjector.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "state/RecordingServices.h"

namespace kestrel {

namespace {

using platform::PlayerPrefs;

// Small gun as in the worked examples: 100 rounds + 20 a level, capped at 150; price 200 +100.
GunTable TestGuns() {
  GunTable t;
  // Each row holds firstNum, firstUpgradeCost, firstUpgradeDamage, the step per level for these
  // three, then max and numMax. The numbers expected below follow from it: the small gun at level
  // 3 has 100 + 2 x 20 = 140 rounds and asks 200 + 2 x 100 = 400.
  t.small = {100, 200, 10, 20, 100, 2, 15, 150};
  t.medium = {10, 1000, 60, 2, 400, 8, 15, 40};
  t.large = {3, 3000, 250, 1, 1000, 30, 10, 12};
  return t;
}

class StateTest : public ::testing::Test {
 protected:
  StateTest() {
    // Has to be set before a GameManager exists, because its gun values are already derived when
    // AddComponent returns.
    GunTable::SetCurrent(TestGuns());
    // The scenes place nothing; the tests need them for their names and for the effect of a load
    // on existing objects.
    engine.RegisterScene("Main Menu", [] {});
    engine.RegisterScene("LPS", [] {});
  }
  ~StateTest() override { GunTable::SetCurrent(std::nullopt); }

  // The persistent object as the start-up scene places it.
  GameManager* MakeState(const char* name = "Persistent") {
    platform::GameObject* go = engine.CreateObject(name);
    // Infos goes on first, so it is already on the object when GameManager is added.
    go->AddComponent<Infos>();
    return go->AddComponent<GameManager>();
  }

  void LoadScene(const char* name) {
    engine.LoadScene(name);
    runtime.RunFrame();
  }

  // Members are built in this order and destroyed in reverse. rec must exist before services is
  // made from it, runtime before engine refers into it, and the data folder outlasts them all.
  platform::ScopedTempDataFolder data;
  RecordingServices rec;
  ScopedGameServices services{rec.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
};

TEST_F(StateTest, FreshInstallDefaults) {
  GameManager* gm = MakeState();
  EXPECT_EQ(GameManager::instance(), gm);
  EXPECT_EQ(gm->smallGunCurrentLevel, 1);
  EXPECT_EQ(gm->mediumGunCurrentLevel, 0);
  EXPECT_EQ(gm->largeGunCurrentLevel, 0);
  EXPECT_EQ(gm->currentNumS, 100);
  EXPECT_EQ(gm->currentUpgradeCostS, 200);
  // Level 0 lies one step below the first value: 10 - 2 = 8 here and 3 - 1 = 2 for the large gun.
  EXPECT_EQ(gm->currentNumM, 8);  // not unlocked: first value minus one step
  EXPECT_EQ(gm->currentNumL, 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Level), 0);
  EXPECT_EQ(PlayerPrefs::GetFloat(PrefsKeys::MasterVolume, PrefsKeys::kDefaultMasterVolume), 1.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat(PrefsKeys::TouchSen, PrefsKeys::kDefaultTouchSen), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::NoVib), 0);
  EXPECT_EQ(gm->touchSen, 0.5f);

  Infos* infos = Infos::Instance();
  ASSERT_NE(infos, nullptr);
  EXPECT_EQ(infos->cash, 0);
  EXPECT_EQ(infos->energy, 0);
  EXPECT_EQ(infos->avatar, 0);
  EXPECT_TRUE(infos->playername.empty());
  EXPECT_EQ(infos->lastgame, platform::DateTime::MinValue());
}

TEST_F(StateTest, GunLevelsSurviveARestart) {
  GameManager* gm = MakeState();
  Infos::Instance()->cash = 100000;
  // Two upgrades take the small gun from 1 to 3. Passing true unlocks a gun, 0 to 1, and the last
  // call takes the large gun on to 2.
  gm->UpgradeSmallGun();
  gm->UpgradeSmallGun();
  gm->UpgradeMediumGun(true);
  gm->UpgradeLargeGun(true);
  gm->UpgradeLargeGun(false);
  // Saving and then reloading makes the checks below read what was stored, not what was still held
  // in memory.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::SmallGunNum), 3);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::MediumGunNum), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LargeGunNum), 2);

  // A new game manager (next run) reads them back and derives the values.
  platform::Destroy(&gm->gameObject());
  // The old object goes away during this frame. Without it the next GameManager would find an
  // instance in place and destroy itself.
  runtime.RunFrame();
  EXPECT_EQ(GameManager::instance(), nullptr);
  GameManager* next = MakeState();
  EXPECT_EQ(next->smallGunCurrentLevel, 3);
  EXPECT_EQ(next->currentNumS, 140);
  EXPECT_EQ(next->currentUpgradeCostS, 400);
  EXPECT_EQ(next->mediumGunCurrentLevel, 1);
  EXPECT_EQ(next->currentNumM, 10);
  EXPECT_EQ(next->largeGunCurrentLevel, 2);
  // Damage at level 2 is the first value plus one step: 250 + 30 = 280.
  EXPECT_EQ(next->currentUpgradeDamageL, 280);
}

TEST_F(StateTest, UpgradesChargeThePriceOfTheLevelBeingLeft) {
  GameManager* gm = MakeState();
  Infos* infos = Infos::Instance();
  infos->cash = 1000;
  gm->UpgradeSmallGun();  // 1 -> 2 costs 200
  EXPECT_EQ(infos->cash, 800);
  gm->UpgradeSmallGun();  // 2 -> 3 costs 300
  EXPECT_EQ(infos->cash, 500);
  EXPECT_EQ(gm->currentUpgradeCostS, 400);
  EXPECT_EQ(gm->currentNumS, 140);

  // Unlocking the medium gun is paid by the caller; the next upgrade charges the first price.
  gm->UpgradeMediumGun(true);
  EXPECT_EQ(infos->cash, 500);
  EXPECT_EQ(gm->mediumGunCurrentLevel, 1);
  infos->cash = 5000;
  gm->UpgradeMediumGun(false);
  // Level 1 asks the first price, 5000 - 1000 = 4000, and the price for leaving level 2 is 1000 +
  // 400 = 1400.
  EXPECT_EQ(infos->cash, 4000);
  EXPECT_EQ(gm->currentUpgradeCostM, 1400);
  // Charges reach the reward counter as negative amounts. The unlock leaves no entry, which shows
  // that it took no money.
  EXPECT_EQ(rec.Starting("RewardSystem.GetCashReward"),
            (std::vector<std::string>{"RewardSystem.GetCashReward(-200)",
                                      "RewardSystem.GetCashReward(-300)",
                                      "RewardSystem.GetCashReward(-1000)"}));
}

TEST_F(StateTest, AddCashAnimatesFromTheOldTotalOnlyInTheMainMenu) {
  struct Case {
    const char* scene;
    // The cash at the moment the counter is called: 50 means it was called before the 120 was
    // added, 170 means after.
    int32_t cashSeenByCounter;
    const char* refresh;
  };
  const Case cases[] = {
      {"Main Menu", 50, "MainMenu.SetCurrency"},
      {"LPS", 170, "GameMenuHandler.SetCurrency"},
  };
  GameManager* gm = MakeState();
  Infos* infos = Infos::Instance();
  for (const Case& c : cases) {
    LoadScene(c.scene);
    ASSERT_EQ(GameManager::instance(), gm) << "kept across the load of " << c.scene;
    infos->cash = 50;
    rec.Clear();
    int32_t seen = -1;
    // The hook runs inside the recorded call and so reads the cash at exactly that moment. It
    // refers to `seen`, which ends with this pass of the loop, so it is taken off again once
    // AddCash has returned.
    rec.onCall = [&](std::string_view call) {
      if (call.starts_with("RewardSystem.GetCashReward"))
        seen = infos->cash;
    };
    gm->AddCash(120);
    rec.onCall = nullptr;
    EXPECT_EQ(infos->cash, 170) << c.scene;
    EXPECT_EQ(seen, c.cashSeenByCounter) << c.scene;
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"RewardSystem.SetGold(false)",
                                                   "RewardSystem.GetCashReward(120)"}));
    // Together with the 0.2 seconds below this brackets the delay: nothing yet at 1.9 seconds, one
    // refresh by 2.1.
    runtime.RunSeconds(1.9f);
    EXPECT_FALSE(rec.Contains(c.refresh)) << "refresh waits 2 seconds";
    runtime.RunSeconds(0.2f);
    EXPECT_EQ(rec.Count(c.refresh), 1) << c.scene;
  }
}

TEST_F(StateTest, AddGoldSetsGoldModeAndAnimatesBeforeAdding) {
  GameManager* gm = MakeState();
  LoadScene("LPS");
  Infos* infos = Infos::Instance();
  infos->gold = 7;
  int32_t seen = -1;
  rec.onCall = [&](std::string_view call) {
    if (call.starts_with("RewardSystem.GetCashReward"))
      seen = infos->gold;
  };
  // No time passes between the two calls, so both refreshes are pending at once and neither may
  // replace the other.
  gm->AddGold(25);
  gm->AddGold(3);
  EXPECT_EQ(seen, 32);  // second call: 7 + 25 before adding 3
  EXPECT_EQ(infos->gold, 35);
  EXPECT_EQ(
      rec.Starting("RewardSystem"),
      (std::vector<std::string>{"RewardSystem.SetGold(true)", "RewardSystem.GetCashReward(25)",
                                "RewardSystem.SetGold(true)", "RewardSystem.GetCashReward(3)"}));
  runtime.RunSeconds(2.1f);
  EXPECT_EQ(rec.Count("GameMenuHandler.SetCurrency"), 2) << "one refresh per call";
}

TEST_F(StateTest, NegativeCashIsLeftForTheMenuToClamp) {
  GameManager* gm = MakeState();
  Infos::Instance()->cash = 100;
  gm->AddCash(-250);
  EXPECT_EQ(Infos::Instance()->cash, -150);
  // Without a reward counter or display in the scene the currencies still change.
  GameServices::Current().rewardCounter = nullptr;
  GameServices::Current().hudCurrency = nullptr;
  // -150 - 2147483647 is already below the 32-bit minimum, so the first call reaches the limit and
  // the second must stay there instead of wrapping round to a positive total.
  gm->AddCash(-2147483647);
  gm->AddCash(-2147483647);
  EXPECT_EQ(Infos::Instance()->cash, std::numeric_limits<int32_t>::min()) << "saturates";
  // Runs past the two-second delay so that the pending refreshes come due while there is no
  // display to call. Nothing is compared; getting through is the test.
  runtime.RunSeconds(2.1f);
}

TEST_F(StateTest, SecondInstancesDestroyThemselves) {
  GameManager* first = MakeState("First");
  Infos* firstInfos = Infos::Instance();
  // The first object has to outlive a scene load before the second appears, as happens when the
  // start-up scene is entered again.
  LoadScene("LPS");
  MakeState("Second");
  // Destruction takes effect during a frame, so "Second" can still be found until this has run.
  runtime.RunFrame();
  EXPECT_EQ(GameManager::instance(), first);
  EXPECT_EQ(Infos::Instance(), firstInfos);
  EXPECT_EQ(platform::Find("Second"), nullptr);
  EXPECT_NE(platform::Find("First"), nullptr);
}

TEST_F(StateTest, CreatedFromItsTemplateWithAuthoredValues) {
  // Registers the component types so that the recipe can name "GameManager" as text.
  RegisterStateComponents();
  platform::ObjectRecipe root;
  root.name = "GameManager";
  platform::ComponentRecipe comp;
  comp.type = "GameManager";
  comp.fields = {{"test", true}, {"maxLvl", 12}, {"SNumMax", 999}};
  // The recipe has no Infos, so this also covers a GameManager that is created without one.
  root.components.push_back(comp);
  platform::TemplateLibrary::Instance().Register(platform::ObjectTemplate("GameManager", root));
  GunTable::SetCurrent(std::nullopt);  // keep the template's gun values
  // Must come before Instantiate, as the levels are read while the object is being created.
  PlayerPrefs::SetInt(PrefsKeys::SmallGunNum, 4);
  platform::GameObject* go =
      platform::Instantiate("GameManager", glm::vec3(0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(go, nullptr);
  GameManager* gm = GameManager::instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_TRUE(gm->test);
  EXPECT_EQ(gm->maxLvl, 12);
  EXPECT_EQ(gm->SNumMax, 999);
  EXPECT_EQ(gm->smallGunCurrentLevel, 4);
  // The library is shared by the whole process, so the template would otherwise still be there for
  // later tests.
  platform::TemplateLibrary::Instance().Clear();
}

TEST_F(StateTest, PauseAndQuitSaveOnlyWithABackendClient) {
  MakeState();
  struct Case {
    bool backend;
    bool online;
    bool paused;
    std::vector<std::string> expected;
  };
  // Pausing saves and resuming checks the time, but both need a client that may use online
  // services; with either condition false the log stays empty.
  const Case cases[] = {
      {true, true, true, {"OfflineSaveSystem.SaveProgressIfReady"}},
      {true, true, false, {"NetHandler.CheckTime"}},
      {true, false, false, {}},
      {false, true, true, {}},
      {false, true, false, {}},
  };
  for (const Case& c : cases) {
    GameServices::Current().backend = c.backend ? &rec : nullptr;
    rec.canUseOnlineServices = c.online;
    rec.Clear();
    engine.SetApplicationPaused(c.paused);
    EXPECT_EQ(rec.calls, c.expected) << c.backend << c.online << c.paused;
  }
  // The last case left the backend null, so it is put back before quitting. Online use is still
  // allowed from that same case.
  GameServices::Current().backend = &rec;
  rec.Clear();
  engine.Quit();
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"OfflineSaveSystem.SaveProgressIfReady"}));
}

TEST_F(StateTest, LevelLookupsAreBoundsChecked) {
  GameManager* gm = MakeState();
  // The records are the level content's; here only their identity matters, so the entries
  // point at placeholders without owning them.
  static int placeholders[3];
  for (int& p : placeholders) {
    // This shared_ptr constructor takes its ownership from an empty pointer, so get() returns the
    // address but nothing is ever deleted. The cast pointers may be compared, never dereferenced.
    gm->levels.emplace_back(std::shared_ptr<void>(), reinterpret_cast<LevelDetaile*>(&p));
  }
  // Levels count from 1, so number n is levels[n - 1]. With three entries, 0, -1 and 4 all fall
  // outside and give null.
  const std::pair<int32_t, LevelDetaile*> cases[] = {{1, gm->levels[0].get()},
                                                     {3, gm->levels[2].get()},
                                                     {0, nullptr},
                                                     {-1, nullptr},
                                                     {4, nullptr}};
  for (auto [number, expected] : cases) EXPECT_EQ(gm->GetLevel(number), expected) << number;
  gm->currentlevel = 4;  // after completing the last level
  EXPECT_EQ(gm->CurrentLevelDetaile(), nullptr);
  gm->currentlevel = 2;
  EXPECT_EQ(gm->CurrentLevelDetaile(), gm->levels[1].get());
}

TEST_F(StateTest, DevelopmentShortcutUpgradesAllThenReloadsAmmo) {
  GameManager* gm = MakeState();
  Infos::Instance()->cash = 1000;
  gm->DevelopmentUpgradeAll();
  EXPECT_EQ(gm->smallGunCurrentLevel, 2);
  EXPECT_EQ(gm->mediumGunCurrentLevel, 1);
  EXPECT_EQ(gm->largeGunCurrentLevel, 1);
  // 1000 - 200 = 800: the other two guns go from 0 to 1, which is an unlock and costs nothing
  // here.
  EXPECT_EQ(Infos::Instance()->cash, 800) << "only the small gun is charged";
  ASSERT_FALSE(rec.calls.empty());
  // The reload comes last so that it can pick up the loads of the new levels.
  EXPECT_EQ(rec.calls.back(), "LevelHandler.SetAmmo");
}

TEST_F(StateTest, QKeyUpgradesOnlyInDevelopmentMode) {
  GameManager* gm = MakeState();
  Infos::Instance()->cash = 1000;
  platform::InputInjector::TapKey(platform::KeyCode::Q);
  // The tap is injected input and is read as frames run, so a check straight after TapKey would
  // see no change.
  runtime.RunFrames(3);
  EXPECT_EQ(gm->smallGunCurrentLevel, 1) << "release: the key does nothing";
  gm->test = true;
  platform::InputInjector::TapKey(platform::KeyCode::Q);
  runtime.RunFrames(3);
  EXPECT_EQ(gm->smallGunCurrentLevel, 2);
  EXPECT_EQ(gm->largeGunCurrentLevel, 1);
  EXPECT_EQ(rec.Count("LevelHandler.SetAmmo"), 1);
  // Outside a fight there is no running level to reload.
  GameServices::Current().runningLevel = nullptr;
  platform::InputInjector::TapKey(platform::KeyCode::Q);
  runtime.RunFrames(3);
  // The upgrade itself does not depend on a running level: the small gun still goes from 2 to 3.
  EXPECT_EQ(gm->smallGunCurrentLevel, 3);
}

// Progress is stored under these strings. A different format would no longer find what earlier
// runs have saved.
TEST(PrefsKeysTest, PerLevelKeys) {
  EXPECT_EQ(PrefsKeys::MissionKey(12), "12");
  EXPECT_EQ(PrefsKeys::LevelCompleteKey(3), "3complete");
}

}  // namespace
}  // namespace kestrel
