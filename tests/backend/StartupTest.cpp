/*
 * Runs the first-frame start sequence and checks what it leaves in the save file, the preferences,
 * the server account and the request log. The sequence runs during fixture set-up, so a test body
 * begins with its outcome already in place. A second run is played with Restart, and the legacy
 * case prepares its preference and network state before the sequence starts.
 */
#include <gtest/gtest.h>

#include "platform/net/NetworkReachability.h"
#include "tests/backend/BackendFixture.h"

namespace kestrel::testing {
namespace {

using platform::LogCapture;
using platform::PlayerPrefs;

// NetHandler's own first-frame sequence in the "Loading" scene.
class StartupTest : public BackendTest {
 protected:
  // Set in the constructor because GoogleTest builds the fixture before it calls SetUp, where the
  // sequence runs.
  StartupTest() { startSequence_ = true; }
};

TEST_F(StartupTest, FirstRunWritesANewFileAndContactsNoBackend) {
  // SetUp ran the first frame already.
  EXPECT_TRUE(loading_.complete());
  EXPECT_TRUE(net_->brandNewPlayerAtStartup);
  EXPECT_TRUE(net_->localSaveLoadedAtStartup);
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
  EXPECT_EQ(infos_->energy, 10);
  EXPECT_EQ(infos_->gold, 10);
  EXPECT_EQ(infos_->cash, 300);
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefsKeys::FirstEnter));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 1);
  // Pending work is drained first, so a request sent late would also be counted.
  RunUntilIdle();
  EXPECT_TRUE(SeenRequests("").empty());
}

TEST_F(StartupTest, SecondRunRegistersAndUploadsWhatTheFirstRunEarned) {
  infos_->cash = 1750;
  infos_->gold = 25;
  infos_->energy = 7;
  // Without this save the new amounts would exist only in memory and Restart would have nothing to
  // load.
  ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(net_));
  Restart();
  ASSERT_TRUE(RunUntil([&] { return loading_.complete(); }));
  // Loading can be complete while work is still queued; the upload must finish before the account
  // is read below.
  RunUntilIdle();
  EXPECT_FALSE(net_->brandNewPlayerAtStartup);
  EXPECT_TRUE(net_->localSaveLoadedAtStartup);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Market), 1);
  ASSERT_EQ(Token().size(), 64u);
  EXPECT_EQ(infos_->cash, 1750) << "a loaded file keeps its values";
  // The refresh case uploaded the local progress to the new account.
  const std::string id = admin_.Call("GET", "api/account", nullptr, Token()).body["id"];
  const platform::Json profile = admin_.Account(id)["profile"];
  EXPECT_EQ(profile["cash"], 1750);
  EXPECT_EQ(profile["gold"], 25);
  EXPECT_EQ(profile["energy"], 7);
  EXPECT_TRUE(SeenRequests("api/daily-bonus/series/claimed").empty());
}

class LegacyStartupTest : public StartupTest {
 protected:
  // Runs before the objects exist, so the sequence finds a first-entry date but no save file.
  void BeforeObjects() override {
    PlayerPrefs::SetString(PrefsKeys::FirstEnter, "01/02/2024 10:00:00");
  }
  // As a fixture member it takes effect before SetUp and lasts until the test object is destroyed.
  platform::ScopedNetworkReachability offline_{platform::NetworkReachability::NotReachable};
};

TEST_F(LegacyStartupTest, WithoutNetworkTheNetworkPanelHoldsThePlayer) {
  RunUntilIdle();
  EXPECT_TRUE(loading_.Shown(LoadingPanel::networkPanel));
  EXPECT_FALSE(loading_.complete());
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave());
  EXPECT_TRUE(SeenRequests("").empty());
}

}  // namespace
}  // namespace kestrel::testing
