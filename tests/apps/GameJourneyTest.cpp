// One player's way through the whole game against the development server on loopback: the
// first start, a fight of level 1 played by the autopilot, back to the menu, quit; then a second
// start that finds everything as it was left, in the save file and on the server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>

#include "apps/game/HeadlessGame.h"
#include "backend/NetHandler.h"
#include "combat/GameScenes.h"
#include "combat/LevelHandler.h"
#include "hud/GameMenuHandler.h"
#include "menus/HomeItems.h"
#include "missions/MissionStore.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/ui/Button.h"
#include "sim/Autopilot.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "tests/backend/DevServerProcess.h"

namespace kestrel {
namespace {

using platform::PlayerPrefs;
using testing::DevAdmin;
using testing::DevServerProcess;

struct Progress {
  int32_t cash = 0, gold = 0, energy = 0, level = 0;
  std::optional<MissionList> missions;
};

Progress Current() {
  Progress p;
  p.cash = Infos::Instance()->cash;
  p.gold = Infos::Instance()->gold;
  p.energy = Infos::Instance()->energy;
  p.level = PlayerPrefs::GetInt(PrefsKeys::Level);
  p.missions = ReadStoredMissions(1);
  return p;
}

class GameJourneyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.ok()) << server_.error();
    platform::SetLogEcho(std::getenv("KESTREL_TEST_LOG") != nullptr);
    PlayerPrefs::DeleteAll();
    options_.contentFolder = std::filesystem::path(KESTREL_SOURCE_DIR) / "content";
    options_.backendUrl = server_.url();
    options_.transport = &transport_;
    options_.loadingBarSeconds = 0.0f;
  }
  void TearDown() override { platform::SetLogEcho(true); }

  // Frames, each followed by a short wait on the transport, until `done` holds or ten seconds
  // of real time have passed: answers from the server take real time, not frames.
  bool Settle(HeadlessGame& game, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      game.RunFrame();
      transport_.Wait(5);
    }
    return true;
  }
  bool InScene(HeadlessGame& game, std::string_view scene) {
    return game.engine().activeSceneName() == scene;
  }

  DevServerProcess server_{DevServerProcess::Options{}};
  DevAdmin admin_{server_.url()};
  platform::ScopedTempDataFolder data_;
  platform::CurlHttpTransport transport_{testing::QuickRetries()};
  GameRootOptions options_;

  // From the menu: level 1's button and the play button of the level select, the autopilot's
  // fight, the end panel's leave button, back in the menu once the reward is paid.
  void PlayLevelOne(HeadlessGame& game) {
    game.RunUntil([] { return false; }, 30, 1);  // the strip of level buttons is built
    HomeItems* levelSelect = HomeItems::instance();
    ASSERT_NE(levelSelect, nullptr);
    ASSERT_TRUE(game.RunFrameWith([&] { return levelSelect->PressLevel(0); }));
    ASSERT_TRUE(game.RunFrameWith([&] { return levelSelect->PressPlay(); }));
    ASSERT_TRUE(InScene(game, kCombatScene));
    platform::GameObject* pilot = platform::CreateObject("Autopilot");
    pilot->AddComponent<Autopilot>();
    platform::DontDestroyOnLoad(pilot);
    ASSERT_TRUE(game.RunUntil(
        [] { return GameMenuHandler::instance() && GameMenuHandler::instance()->endPanelShown(); },
        50 * 60 * 20));
    GameMenuHandler* hud = GameMenuHandler::instance();
    ASSERT_TRUE(hud->victory()) << "the autopilot wins level 1";
    game.RunUntil([] { return false; }, 50);  // the stars
    platform::Button* leave = hud->leaveCompleteBtn.Get()->GetComponent<platform::Button>();
    ASSERT_NE(leave, nullptr);
    game.RunFrameWith([&] {
      leave->Click();
      return true;
    });
    ASSERT_TRUE(game.RunUntil([&] { return InScene(game, kMainMenuScene); }, 50 * 10, 1));
    platform::Destroy(pilot);
    game.RunUntil([] { return false; }, 100, 1);  // the currency refresh after the reward
  }

  void ExpectSaved(const Progress& left) {
    std::optional<OfflineSaveData> saved;
    ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, saved));
    EXPECT_EQ(saved->cash, left.cash);
    EXPECT_EQ(saved->gold, left.gold);
    EXPECT_EQ(saved->energy, left.energy);
    EXPECT_EQ(saved->level, left.level);
    bool level1Saved = false;
    for (const OfflineMissionEntry& m : saved->missions) level1Saved = level1Saved || m.level == 1;
    EXPECT_TRUE(level1Saved);
  }

  void ExpectRuntime(const Progress& left) {
    const Progress now = Current();
    EXPECT_EQ(now.cash, left.cash);
    EXPECT_EQ(now.gold, left.gold);
    EXPECT_EQ(now.energy, left.energy);
    EXPECT_EQ(now.level, left.level);
    ASSERT_TRUE(now.missions.has_value());
    ASSERT_EQ(now.missions->missions.size(), left.missions->missions.size());
    for (size_t i = 0; i < now.missions->missions.size(); ++i) {
      EXPECT_EQ(now.missions->missions[i].id, left.missions->missions[i].id);
      EXPECT_EQ(now.missions->missions[i].currentValue, left.missions->missions[i].currentValue);
    }
  }

  platform::Json ServerProfile() {
    const std::string token = PlayerPrefs::GetString(PrefsKeys::Token);
    const std::string id = admin_.Call("GET", "api/account", nullptr, token).body.value("id", "");
    return id.empty() ? platform::Json() : admin_.Account(id)["profile"];
  }
};

TEST_F(GameJourneyTest, ProgressSurvivesRestartsInTheFileAndReachesTheServerOnceItAnswers) {
  Progress left;
  {
    HeadlessGame game(options_, 0.02f);
    ASSERT_TRUE(game.Start().ok());
    ASSERT_TRUE(game.RunUntil([&] { return InScene(game, kMainMenuScene); }, 500, 1));
    // The in-fight tutorial is not what this test plays.
    PlayerPrefs::SetInt(PrefsKeys::T02, 1);
    const Progress before = Current();
    EXPECT_EQ(before.energy, 10);
    PlayLevelOne(game);
    left = Current();
    EXPECT_EQ(left.energy, 9) << "the fight cost one energy";
    EXPECT_GT(left.cash, before.cash) << "the reward was paid";
    EXPECT_GE(left.level, 1) << "level 1 is done";
    ASSERT_TRUE(left.missions.has_value()) << "level 1's mission record";
  }
  ExpectSaved(left);
  EXPECT_TRUE(PlayerPrefs::GetString(PrefsKeys::Token).empty())
      << "a new player's first run does not contact the backend";

  // The server does not answer: the game starts from its file and plays offline.
  PlayerPrefs::Reload();
  {
    GameRootOptions offline = options_;
    offline.backendUrl = "http://127.0.0.1:1/";
    HeadlessGame game(offline, 0.02f);
    ASSERT_TRUE(game.Start().ok());
    ASSERT_TRUE(game.RunUntil([&] { return InScene(game, kMainMenuScene); }, 500, 1));
    ExpectRuntime(left);
    PlayLevelOne(game);
    const Progress offlineLeft = Current();
    EXPECT_EQ(offlineLeft.energy, left.energy - 1);
    EXPECT_GT(offlineLeft.cash, left.cash);
    left = offlineLeft;
  }
  ExpectSaved(left);

  // The server is back: the next start registers the player and uploads the local progress in
  // the background, and the game starts with what it left.
  PlayerPrefs::Reload();
  HeadlessGame again(options_, 0.02f);
  ASSERT_TRUE(again.Start().ok());
  ASSERT_TRUE(again.RunUntil([&] { return InScene(again, kMainMenuScene); }, 500, 1));
  ASSERT_TRUE(Settle(again, [&] {
    return transport_.pendingCount() == 0 && !PlayerPrefs::GetString(PrefsKeys::Token).empty();
  }));
  ExpectRuntime(left);
  // It registered, read the configuration and took the server's time.
  for (const char* path : {"/api/register", "/api/configs/subtree", "/api/time"}) {
    bool seen = false;
    for (const platform::Json& r : admin_.Requests()) seen = seen || r.value("path", "") == path;
    EXPECT_TRUE(seen) << path;
  }
  ASSERT_NE(NetHandler::instance(), nullptr);
  EXPECT_TRUE(NetHandler::instance()->responseMeta.contains("shop"));
  const platform::Json profile = ServerProfile();
  EXPECT_EQ(profile.value("cash", -1), left.cash) << profile.dump();
  EXPECT_EQ(profile.value("gold", -1), left.gold);
  EXPECT_EQ(profile.value("energy", -1), left.energy);
  EXPECT_EQ(profile.value("level", -1), left.level);
  EXPECT_TRUE(profile.contains("1")) << "level 1's missions reached the server: " << profile.dump();

  // Online, a fight's progress reaches the server without a restart.
  PlayLevelOne(again);
  const Progress online = Current();
  EXPECT_EQ(online.energy, left.energy - 1);
  ASSERT_TRUE(Settle(again,
                     [&] {
                       return transport_.pendingCount() == 0 &&
                              ServerProfile().value("cash", -1) == online.cash;
                     }))
      << ServerProfile().dump() << " local cash " << online.cash;
  EXPECT_EQ(ServerProfile().value("energy", -1), online.energy);
}

}  // namespace
}  // namespace kestrel
