/*
 * Runs a whole migration once for each permitted order of the server's answers and checks that the
 * local save appears only with the last of them. The fake transport keeps requests open until the
 * test answers them, so the test decides what arrives next. Each round deletes the save files,
 * clears the ready flags and the progress list, answers the configuration request first and then
 * plays the steps of one order. The fixture objects live through all the rounds, so whatever a
 * round does not reset carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backend/BackendScreens.h"
#include "backend/NetHandler.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/net/FakeHttpTransport.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "tests/backend/BackendFixture.h"

namespace kestrel::testing {
namespace {

using platform::FakeHttpTransport;
using platform::Json;

// The four pieces of a migration answered in every order the client allows, on the recording
// transport: the first local file is written once, after the last piece, whatever the order.
class MigrationOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetLogEcho(false);
    OfflineSaveSystem::ResetProcessState();
    platform::PlayerPrefs::DeleteAll();
    // The token and the server switch must both be stored before SetHttpeClient runs, because the
    // client takes its authorization from them when it is built.
    platform::PlayerPrefs::SetString(PrefsKeys::Token, "t");
    platform::PlayerPrefs::SetInt(PrefsKeys::ChangeServer, 1);
    runtime_.engine().RegisterScene("Loading", [] {});
    runtime_.engine().LoadScene("Loading");
    infos_ = platform::CreateObject("Infos")->AddComponent<Infos>();
    game_ = platform::CreateObject("GameManager")->AddComponent<GameManager>();
    net_ = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
    net_->startSequence = false;
    net_->ServerAddress = "https://backend.test/";
    net_->SetHttpeClient(2000, 0);
    runtime_.RunFrame();
  }
  void TearDown() override { platform::SetLogEcho(true); }

  // Answers the open request whose URL ends with `suffix`, then runs a frame.
  void AnswerOpen(const std::string& suffix, const std::string& body) {
    for (size_t i : fake_.OpenRequests()) {
      const std::string& url = fake_.requests()[i].request.url;
      // The size check keeps the unsigned subtraction below from wrapping when the URL is shorter
      // than the suffix.
      if (url.size() >= suffix.size() &&
          url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
        fake_.Answer(i, 200, body);
        runtime_.RunFrame();
        // Stops at the first match, since the frame may have opened or closed requests and the
        // list being walked is then out of date.
        return;
      }
    }
    ADD_FAILURE() << "no open request for " << suffix;
  }

  // Declaration order matters: use_ refers to fake_ and registration_ points at loading_, so each
  // target is built earlier and destroyed later than its user.
  platform::ScopedTempDataFolder data_;
  FakeHttpTransport fake_;
  platform::ScopedHttpTransport use_{fake_};
  platform::HeadlessRuntime runtime_{platform::EngineOptions{}, 0.02f};
  TestLoadingScreen loading_;
  ScopedService<LoadingScreen> registration_{&BackendScreens::Current().loading, &loading_};
  Infos* infos_ = nullptr;
  GameManager* game_ = nullptr;
  NetHandler* net_ = nullptr;
};

TEST_F(MigrationOrderTest, TheFileIsWrittenAfterTheLastPieceWhateverTheOrder) {
  const std::string account = R"({"activated":true,"id":"u1","tag":36,"name":"N","avatar":"2"})";
  const std::string daily = R"({"index":1,"cooldown":false,"ttl":0})";
  const std::string time = R"({"time":"2025-05-05T10:00:00Z"})";
  const std::string profile = R"({"cash":900,"gold":40})";
  // Every order the client allows: the profile is asked for only once the time has answered.
  std::vector<std::vector<std::string>> orders;
  // Must start sorted, because next_permutation ends the loop when it wraps round to the sorted
  // order; any other start would skip orders.
  std::vector<std::string> order = {"api/account", "api/daily-bonus/series/claimed", "api/profile",
                                    "api/time"};
  do {
    const auto at = [&](const char* p) { return std::find(order.begin(), order.end(), p); };
    if (at("api/time") < at("api/profile"))
      orders.push_back(order);
  } while (std::next_permutation(order.begin(), order.end()));
  // Four steps give 24 orders, and the time comes before the profile in exactly half of them.
  ASSERT_EQ(orders.size(), 12u);
  const Json configs = DefaultDevConfig()["configs"];
  for (const auto& steps : orders) {
    platform::DeleteFile(OfflineSaveSystem::SavePath);
    platform::DeleteFile(OfflineSaveSystem::BackupPath);
    // Left over from the round before, these flags would be true and the first answer could
    // already complete the migration.
    net_->migrationAccountReady = net_->migrationProfileReady = net_->migrationConfigReady =
        net_->migrationDailyReady = false;
    loading_.progress.clear();
    net_->ReadMetaData();
    // The configuration URL ends with its list of keys, and the last key is advertisement.
    AnswerOpen("advertisement", platform::DumpCompact(configs));
    EXPECT_TRUE(net_->migrationConfigReady);
    for (size_t step = 0; step < steps.size(); ++step) {
      EXPECT_FALSE(OfflineSaveSystem::HasValidSave()) << steps[step] << " step " << step;
      const std::string& path = steps[step];
      AnswerOpen(path, path == "api/account"   ? account
                       : path == "api/time"    ? time
                       : path == "api/profile" ? profile
                                               : daily);
      // The first account request is closed by now, so the same suffix finds the upload that the
      // account answer set off. Unanswered, it would stay open and fail the last check of the
      // round.
      if (path == "api/account")
        AnswerOpen("api/account", R"({"name":"N","avatar":2})");  // the user info sent back
    }
    EXPECT_TRUE(OfflineSaveSystem::HasValidSave()) << steps.front();
    EXPECT_TRUE(loading_.complete()) << steps.front();
    EXPECT_EQ(std::count(loading_.progress.begin(), loading_.progress.end(), 1.0f), 1)
        << "completed once";
    EXPECT_EQ(infos_->cash, 900);
    // The account's tag 36 is shown in base 36, which gives "10".
    EXPECT_EQ(infos_->tag, "10");
    EXPECT_TRUE(fake_.OpenRequests().empty());
  }
}

}  // namespace
}  // namespace kestrel::testing
