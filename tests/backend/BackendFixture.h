#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/BackendScreens.h"
#include "backend/NetHandler.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/net/CurlHttpTransport.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "tests/backend/DevServerProcess.h"
#include "tests/platform/net/TestCertificates.h"

namespace kestrel::testing {

// The loading screen as the answers drive it.
struct TestLoadingScreen : LoadingScreen {
  std::vector<float> progress;
  std::vector<std::pair<LoadingPanel, bool>> panels;
  void setbarvalue(float value) override { progress.push_back(value); }
  void SetPanelActive(LoadingPanel panel, bool active) override {
    panels.emplace_back(panel, active);
  }
  bool Shown(LoadingPanel panel) const {
    for (const auto& [p, active] : panels)
      if (p == panel && active)
        return true;
    return false;
  }
  // A report of 1 or more marks start-up complete; later, smaller reports do not undo it.
  bool complete() const {
    for (float p : progress)
      if (p >= 1.0f)
        return true;
    return false;
  }
};

// The leaderboard screen and the main menu's waiting overlay, as a list of calls.
struct TestLeaderboard : LeaderboardScreen, MenuLoadingPanel {
  std::vector<std::string> calls;
  void AddTOList(const std::string& userid, const std::string& name, int32_t score, int32_t rank,
                 int32_t avatar) override {
    calls.push_back("AddTOList(" + userid + "," + name + "," + std::to_string(score) + "," +
                    std::to_string(rank) + "," + std::to_string(avatar) + ")");
  }
  void SetEndTime(platform::DateTime reset) override {
    calls.push_back("SetEndTime(" + reset.ToRoundTripString() + ")");
  }
  void Playerinfo(int32_t score, int32_t rank) override {
    calls.push_back("Playerinfo(" + std::to_string(score) + "," + std::to_string(rank) + ")");
  }
  void DisablePlayer() override { calls.push_back("DisablePlayer"); }
  void HideLoadingPanel() override { calls.push_back("HideLoadingPanel"); }
};

// Counts saves and notes how many requests had been sent at each, so a test can tell whether
// progress was saved before it was sent.
struct CountingSaver : ProgressSaver {
  std::function<size_t()> sentSoFar;
  std::vector<size_t> savesAt;
  bool SaveProgressIfReady() override {
    savesAt.push_back(sentSoFar ? sentSoFar() : 0);
    return true;
  }
  void MarkGameCompletedForDailyReward() override {}
};

// One development server for the whole test program, HTTP and HTTPS.
class DevServers : public ::testing::Environment {
 public:
  static DevServerProcess& Http();
  static DevServerProcess& Https();
  void TearDown() override;
};

// A running engine in the "Loading" scene with Infos, GameManager and NetHandler, a private data
// folder, the real HTTP transport (trusting the test CA, short retry pauses) and the test screens.
class BackendTest : public ::testing::Test {
 protected:
  BackendTest();
  void SetUp() override;
  void TearDown() override;
  // Runs in SetUp before the persistent objects are created (stored state of an earlier run).
  virtual void BeforeObjects() {}
  // Destroys NetHandler and creates a new one, as the next start of the game does (the save
  // file, preferences and server account stay; the trusted clock starts over).
  void Restart();

  // Frames (each followed by a short wait on the transport) until `done` holds.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds limit = std::chrono::seconds(5));
  // Frames until nothing sent by the backend client is still open.
  bool RunUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));
  // A registered player on the server whose token the preferences hold, with a client.
  std::string SignIn(int32_t timeoutMs = 2000, int32_t retryLimit = 0);
  // The dev server's record of the requests it has received, filtered by path.
  std::vector<platform::Json> SeenRequests(std::string_view path);
  static std::string Token() { return platform::PlayerPrefs::GetString(PrefsKeys::Token); }

  // Whether NetHandler runs its start-up sequence on the first frame (set before SetUp).
  bool startSequence_ = false;
  DevServerProcess& server_;
  platform::ScopedTempDataFolder data_;
  platform::CurlHttpTransport transport_;
  platform::ScopedHttpTransport useTransport_{transport_};
  platform::HeadlessRuntime runtime_{platform::EngineOptions{}, 0.02f};
  DevAdmin admin_;
  TestLoadingScreen loading_;
  TestLeaderboard board_;
  CountingSaver saver_;
  ScopedService<LoadingScreen> loadingRegistration_{&BackendScreens::Current().loading, &loading_};
  ScopedService<LeaderboardScreen> boardRegistration_{&BackendScreens::Current().leaderboard,
                                                      &board_};
  ScopedService<MenuLoadingPanel> menuRegistration_{&BackendScreens::Current().menuLoading,
                                                    &board_};
  ScopedService<ProgressSaver> saverRegistration_{&GameServices::Current().saver, &saver_};
  Infos* infos_ = nullptr;
  GameManager* game_ = nullptr;
  NetHandler* net_ = nullptr;
  std::string playerId_;
};

}  // namespace kestrel::testing
