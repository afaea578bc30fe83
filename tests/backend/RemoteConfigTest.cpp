/*
 * Checks how a configuration answer is parsed and applied to shop packs, daily rewards, prizes,
 * the ad value, the update page and cards. Most tests edit a copy of the default configuration
 * through Read, which installs it on the server, has net_ request it and runs the pending work to
 * the end. The assertions then look at net_, infos_, loading_ and the stored preferences, so they
 * belong after Read. The card test takes another route: it fills responseMeta itself and calls
 * Readcontent directly.
 */
#include <gtest/gtest.h>

#include "cards/CardDatabase.h"
#include "tests/backend/BackendFixture.h"

namespace kestrel::testing {
namespace {

using platform::Json;
using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;

// The configuration answer read by a returning player (the refresh case), with the server's
// configuration changed by `edit` first.
class RemoteConfigTest : public BackendTest {
 protected:
  // The base set-up runs first, since the steps below use net_. The save and the two flags
  // together describe a returning player. If creating the save fails, ASSERT_TRUE leaves SetUp and
  // GoogleTest skips the test body.
  void SetUp() override {
    BackendTest::SetUp();
    SignIn();
    ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(net_));
    net_->localSaveLoadedAtStartup = true;
    net_->brandNewPlayerAtStartup = false;
  }

  // The edit sees the "configs" object, not the whole document. Each call starts from the defaults
  // again, so edits from an earlier call do not carry over. Running until idle lets the answer and
  // the work it starts finish before the caller asserts.
  void Read(const std::function<void(Json& configs)>& edit) {
    Json config = DefaultDevConfig();
    edit(config["configs"]);
    admin_.SetConfig(config);
    net_->ReadMetaData();
    RunUntilIdle();
  }
};

TEST_F(RemoteConfigTest, EmptyCatalogueAndSeriesFallBackToTheDefaults) {
  Read([](Json& c) {
    // An empty list is an accepted value, unlike text in place of "days", which stops the reading
    // in a later test.
    c["shop"]["items"] = Json::array();
    c["rewards"]["series"]["days"] = Json::array();
  });
  EXPECT_TRUE(net_->migrationConfigReady);
  EXPECT_TRUE(loading_.complete()) << "refresh case: snapshot, upload, done";
  // The snapshot of the refresh captured the catalogue with the bundled packs merged in.
  EXPECT_EQ(net_->Products_, OfflineSaveSystem::BundledProducts());
  // Reading an empty series leaves the table empty. The defaults arrive with the separate call
  // below, hence one check before it and one after.
  EXPECT_TRUE(net_->striks_.empty());
  OfflineSaveSystem::EnsureOfflineDailyRewards(net_);  // the main menu's start
  EXPECT_EQ(net_->striks_, OfflineSaveSystem::DefaultDailyRewards());
}

TEST_F(RemoteConfigTest, ValuesMayArriveAsTextAndReplaceTheOldTables) {
  // Stale rows and a true flag are planted so that a reader which appended, or skipped a value,
  // would be noticed.
  net_->Products_ = {Product{"old", 1, 1, 1, 0}};
  net_->striks_ = {strik{9, 9, 9}};
  infos_->showVideo = true;
  Read([](Json& c) {
    c["shop"]["items"] = Json::array(
        {Json{{"id", "gold_pack_1"}, {"gem", "1900"}, {"chat", 0}, {"price", "75000"}}});
    c["shop"]["showVideo"] = "False";
    c["advertisement"]["cpm"] = "55";
    // Index 1 is the second prize, which lands in the two R2 fields. It mixes text and a number to
    // show that both forms are accepted within one entry.
    c["leaderboards"]["weekly"]["prizes"][1] = Json{{"cash", "3100"}, {"gold", 61}};
    c["rewards"]["series"]["days"] = Json::array({Json{{"day", "1"}, {"gold", 0}, {"cash", 700}}});
    c["client"]["markets"]["bazaar"]["update"]["url"] = "https://store.example/kestrel";
  });
  EXPECT_TRUE(net_->migrationConfigReady);
  // Merging goes by id: the remote gold_pack_1 keeps its place and its values, and the bundled
  // pack of that id is not added again, so the next entry is gold_pack_2.
  ASSERT_EQ(net_->Products_.size(), 10u) << "the remote pack, then the bundled ones it lacks";
  EXPECT_EQ(net_->Products_[0], (Product{"gold_pack_1", 1900, 0, 75000, 0}));
  EXPECT_EQ(net_->Products_[1].id, "gold_pack_2");
  EXPECT_EQ(net_->striks_, (std::vector<strik>{{1, 0, 700}}));
  EXPECT_FALSE(infos_->showVideo);
  EXPECT_EQ(infos_->ecpm, 55);
  EXPECT_EQ(infos_->WeeklyCLeaderBoardR2, 3100);
  EXPECT_EQ(infos_->WeeklyGLeaderBoardR2, 61);
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::updateUrl), "https://store.example/kestrel");
  // The stored answer keeps the original text "55", while infos_->ecpm holds the converted number
  // 55.
  EXPECT_EQ(net_->responseMeta["advertisement"]["cpm"], "55");
}

TEST_F(RemoteConfigTest, TheBuildsStoreChoosesTheUpdatePage) {
  // The market has to be set before the read, because the page is picked and stored while the
  // answer is handled. The edit is empty, so the expected page is the default entry for this
  // market.
  net_->market = Market::myket;
  Read([](Json&) {});
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::updateUrl), "http://127.0.0.1:8787/dev/update/myket");
}

TEST_F(RemoteConfigTest, AMissingOrMistypedValueStopsTheReading) {
  // `what` labels a failing case, and `logged` is a fragment that must occur in an error-level
  // message.
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    const char* logged;
  };
  const Case cases[] = {
      {"two prizes", [](Json& c) { c["leaderboards"]["weekly"]["prizes"].erase(2); },
       "at least three"},
      {"price missing", [](Json& c) { c["shop"]["items"][3].erase("price"); },
       "\"items\"[3]: \"price\" is missing"},
      {"gem not a number", [](Json& c) { c["shop"]["items"][0]["gem"] = "lots"; },
       "\"gem\" is not"},
      {"no cpm",
       [](Json& c) {
         // The whole object is replaced, so "advertisement" is still present and only "cpm" is
         // absent.
         c["advertisement"] = Json{{"rate", 3}};
       },
       "\"cpm\" is missing"},
      {"no update page", [](Json& c) { c["client"]["markets"].erase("bazaar"); },
       "\"update\".\"url\""},
      {"days not a list", [](Json& c) { c["rewards"]["series"]["days"] = "none"; }, "\"days\""},
  };
  for (const Case& c : cases) {
    // The cases share one fixture, so traces of the previous read are cleared first. The -1 is a
    // marker that shows whether the ad value was written, and a LogCapture per case keeps an
    // earlier message from satisfying a later one.
    net_->migrationConfigReady = false;
    loading_.progress.clear();
    infos_->ecpm = -1;
    LogCapture log;
    Read(c.edit);
    EXPECT_FALSE(net_->migrationConfigReady) << c.what;
    EXPECT_FALSE(loading_.complete()) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << c.what;
    // Prizes are read before the ad value, so a fault in the prizes leaves the marker untouched.
    // The check is limited to this case because a later fault may come after ecpm has been set.
    if (std::string(c.what) == "two prizes") {
      EXPECT_EQ(infos_->ecpm, -1) << "the steps after the fault do not run";
    }
  }
}

TEST_F(RemoteConfigTest, AFailedConfigurationDoesNotStrandAMigratingPlayer) {
  // A new player (migration case) whose configuration cannot be read falls back to a local
  // file instead of waiting for a migration that cannot complete.
  ASSERT_TRUE(platform::DeleteFile(OfflineSaveSystem::SavePath));
  // SetUp wrote a save, so both files are removed. The valid save expected at the end must then
  // have been written during the read.
  ASSERT_TRUE(platform::DeleteFile(OfflineSaveSystem::BackupPath));
  net_->localSaveLoadedAtStartup = false;
  net_->brandNewPlayerAtStartup = true;
  Read([](Json& c) { c["shop"].erase("showVideo"); });
  // The configuration is still not ready, yet loading completes. For the returning player in the
  // cases above, the same kind of failure leaves loading incomplete.
  EXPECT_FALSE(net_->migrationConfigReady);
  EXPECT_TRUE(loading_.complete());
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
}

TEST_F(RemoteConfigTest, CardContentIsMergedIntoTheSharedCatalogue) {
  // Readcontent merges into the shared database, so one is installed before the call. The local
  // pointer is kept for looking up the result.
  auto database = std::make_shared<CardDatabase>();
  CardDatabase::SetShared(database);
  Json config = DefaultDevConfig();
  config["configs"]["content"]["cards"] =
      Json::array({Json{{"Id", "DR07"},
                        {"item", 0},
                        {"category", 1},
                        {"Level", nullptr},
                        {"used", false},
                        {"achived", nullptr},
                        {"TitleFA", "پهپاد"},
                        {"TitleEN", "Drone"},
                        {"InfoFA", nullptr},
                        {"InfoEN", "More ammunition"},
                        {"Value1TitleFA", ""},
                        {"Value1TitleEN", "Ammo"},
                        {"Value2TitleFA", nullptr},
                        {"Value2TitleEN", nullptr},
                        {"Value1View", Json::array({"+10", nullptr})},
                        {"Value2View", nullptr},
                        {"Value1Number", Json::array({"1.5", "x", 2})},
                        {"Value2Number", "not a list"}}});
  admin_.SetConfig(config);
  net_->responseMeta = admin_.Call("GET", "api/configs/subtree?keys=content").body;
  LogCapture log;
  net_->Readcontent();
  EXPECT_TRUE(log.Contains("card without pars: 1"));
  std::shared_ptr<Card> card = database->FindById("DR07");
  ASSERT_NE(card, nullptr);
  // A null Level becomes "1". In the number list "1.5" is converted, "x" is dropped and 2 is kept,
  // giving two entries from three. In the view list null becomes an empty text instead, so later
  // entries keep their positions.
  EXPECT_EQ(card->Level, "1");
  EXPECT_EQ(card->Value1Number, (std::vector<float>{1.5f, 2.0f}));
  EXPECT_EQ(card->Value1View, (std::vector<std::string>{"+10", ""}));
  EXPECT_TRUE(card->Value2Number.empty());

  net_->responseMeta = Json{{"content", Json{{"cards", nullptr}}}};
  net_->Readcontent();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cards could not found"));
  // The shared pointer outlives the test, so it is cleared for the tests that follow.
  CardDatabase::SetShared(nullptr);
}

}  // namespace
}  // namespace kestrel::testing
