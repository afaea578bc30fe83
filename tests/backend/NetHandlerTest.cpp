/*
 * Drives the network handler against a running dev server and checks both ends: the fields,
 * preferences, save file and panels on the client, and the requests and account data the server
 * recorded. A typical test signs in, prepares server state or a fault through the admin
 * connection, calls a handler method and runs frames until the requests are done. Checks made
 * before those frames see just the immediate effects, such as a save made ahead of sending.
 * Authorization is settled when a client is built, so tests that change the token or the server
 * switch build a new client afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <thread>

#include "platform/base/Clock.h"
#include "platform/net/NetworkReachability.h"
#include "tests/backend/BackendFixture.h"

namespace kestrel::testing {
namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::Json;
using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;
using namespace std::chrono_literals;

// Matches a substring in lines of any level. It serves for absence checks, so the capture has to
// be open before the secret text is first used.
bool AnyLogContains(const LogCapture& log, const std::string& text) {
  return std::any_of(log.lines().begin(), log.lines().end(), [&](const platform::LogLine& l) {
    return l.text.find(text) != std::string::npos;
  });
}

// ---- start-up through the real server --------------------------------------------------------

TEST_F(BackendTest, FirstContactRegistersAGuestAndMigratesTheServerCopy) {
  LogCapture log;
  net_->SetHttpeClient(NetHandler::kStartupTimeoutMs, NetHandler::kStartupRetryLimit);
  net_->CheckServer();
  ASSERT_TRUE(RunUntil([&] { return loading_.complete(); })) << "migration did not complete";
  // Loading can complete while requests are still under way, so this second wait lets them finish
  // before the request log is read.
  RunUntilIdle();

  // Registration: token and server switch stored, a client with the token.
  const std::string token = Token();
  // This has to stop the test on failure: an empty token would be found in every log line by the
  // search at the end.
  ASSERT_EQ(token.size(), 64u);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::ChangeServer), 1);
  EXPECT_TRUE(net_->client->HasDefaultHeader("Authorization"));
  // The test began with the start-up time-out, so finding the default here shows that the limits
  // were replaced during the sequence.
  EXPECT_EQ(net_->client->settings().timeoutMs, platform::HttpClientSettings::kDefaultTimeoutMs);
  // New player's values, since no local file was loaded.
  EXPECT_EQ(infos_->energy, 10);
  EXPECT_EQ(infos_->gold, 10);
  EXPECT_EQ(infos_->cash, 300);
  // Configuration read.
  EXPECT_TRUE(net_->migrationConfigReady && net_->migrationAccountReady &&
              net_->migrationDailyReady && net_->migrationProfileReady);
  EXPECT_EQ(net_->Products_.size(), 10u);
  EXPECT_EQ(net_->Products_[2], (Product{"gold_pack_3", 8600, 0, 299000, 0}));
  EXPECT_EQ(net_->striks_.size(), 7u);  // the dev server hands out a week, the panel's length
  EXPECT_EQ(net_->striks_[2], (strik{3, 50, 0}));
  EXPECT_TRUE(infos_->showVideo);
  EXPECT_EQ(infos_->WeeklyCLeaderBoardR1, 5000);
  EXPECT_EQ(infos_->WeeklyGLeaderBoardR3, 30);
  EXPECT_EQ(infos_->ecpm, 120);
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::updateUrl),
            "http://127.0.0.1:8787/dev/update/bazaar");
  // Account: id and tag.
  EXPECT_EQ(infos_->userid.size(), 24u);
  EXPECT_FALSE(infos_->tag.empty());
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::Tag), infos_->tag);
  // A new account has no avatar yet, which the client holds as -1 and not as picture 0.
  EXPECT_EQ(infos_->avatar, -1);
  // The first local file exists and progress reached 0.3, 0.5, 0.9 and 1 in that order.
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
  std::vector<float> steps = loading_.progress;
  // Sorted order still allows a value to be reported twice; the loop below then asks for each
  // milestone as exactly that float.
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
  for (float step : {0.3f, 0.5f, 0.9f, 1.0f})
    EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
  // The configuration was asked for with the escaped key list, the profile after the time.
  const auto config = SeenRequests("api/configs/subtree");
  ASSERT_EQ(config.size(), 1u);
  // The commas between the keys must arrive as %2C, so the comparison uses the query as it was
  // sent, not a decoded form.
  EXPECT_EQ(config[0]["query"], "keys=shop%2Cclient%2Cleaderboards%2Crewards%2Cadvertisement");
  std::vector<std::string> order;
  for (const Json& r : SeenRequests("")) order.push_back(r["path"]);
  const auto at = [&](const char* p) {
    return std::find(order.begin(), order.end(), p) - order.begin();
  };
  EXPECT_LT(at("/api/time"), at("/api/profile"));
  // The user info went back to the server.
  EXPECT_EQ(SeenRequests("api/account").size(), 2u);
  // No token in the log, nor any request header.
  for (const platform::LogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("Bearer"), std::string::npos) << line.text;
  }
}

TEST_F(BackendTest, ReturningPlayerRefreshesAndUploadsTheLocalProgress) {
  SignIn();
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(net_));
  // Set by hand to put the handler in the state of a start that found a local file. That selects
  // the refresh path, where local progress is uploaded, instead of the migration that reads the
  // server's copy.
  net_->localSaveLoadedAtStartup = true;
  infos_->cash = 4321;
  infos_->gold = 12;
  PlayerPrefs::SetString(PrefsKeys::MissionKey(1), R"({"missions":[]})");
  PlayerPrefs::SetString(PrefsKeys::MissionKey(2), "M01,True,False,4;");
  // Records of a later level without those of the level before it are sent too.
  PlayerPrefs::SetString(PrefsKeys::MissionKey(4), R"({"missions":[{"id":"M02"}]})");
  net_->CheckServer();
  ASSERT_TRUE(RunUntil([&] { return loading_.complete(); }));
  RunUntilIdle();
  // Refresh case: only the time besides the configuration, no account or profile read.
  EXPECT_TRUE(SeenRequests("api/account").size() == 1u);  // the user-info upload only
  EXPECT_EQ(SeenRequests("api/account")[0]["method"], "POST");
  EXPECT_EQ(SeenRequests("api/time").size(), 1u);
  EXPECT_TRUE(SeenRequests("api/daily-bonus/series/claimed").empty());
  const Json profile = admin_.Account(playerId_)["profile"];
  EXPECT_EQ(profile["cash"], 4321);
  EXPECT_EQ(profile["gold"], 12);
  // A record holding a JSON object arrives as an object, while the old text form arrives as a
  // string. Level 3 has no preference and must leave no member, yet the gap must not end the
  // upload before level 4.
  EXPECT_EQ(profile["1"], Json::parse(R"({"missions":[]})"));
  EXPECT_EQ(profile["2"], "M01,True,False,4;");
  EXPECT_EQ(profile["4"], Json::parse(R"({"missions":[{"id":"M02"}]})"));
  EXPECT_FALSE(profile.contains("3"));
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
}

// Maintenance outranks the version check: the first case sets both and expects just the
// maintenance panel. Either switch must end the sequence before a guest is registered.
TEST_F(BackendTest, LaunchSwitchesStopTheSequence) {
  struct Case {
    bool maintenance, outdatedVersion;
    LoadingPanel panel;
  };
  for (const Case& c : {Case{true, true, LoadingPanel::maintenance},
                        Case{false, true, LoadingPanel::forceUpdatePanel}}) {
    Json config = DefaultDevConfig();
    config["launch"]["maintenance"] = c.maintenance;
    // A minimum of 99 lies above the client's own version and forces the update, while 0 can never
    // do so.
    config["launch"]["minVersion"] = c.outdatedVersion ? 99 : 0;
    admin_.SetConfig(config);
    // Empties the request log so that the check for registrations covers this case alone.
    admin_.Call("DELETE", "dev/requests");
    loading_.panels.clear();
    net_->SetHttpeClient(2000, 0);
    net_->CheckServer();
    ASSERT_TRUE(RunUntil([&] { return !loading_.panels.empty(); }));
    RunUntilIdle();
    EXPECT_EQ(loading_.panels.size(), 1u);
    EXPECT_TRUE(loading_.Shown(c.panel));
    EXPECT_TRUE(SeenRequests("api/register").empty());
  }
}

// The score is posted in one server week and the launch happens in the next, so the launch answer
// reports it as last week's result. With first place the reward is 5000, the same amount the
// configuration gives for rank one.
TEST_F(BackendTest, LaunchOffersAnUpdateAndTakesLastWeeksPrize) {
  SignIn();
  ASSERT_EQ(
      admin_.Call("POST", "api/leaderboards/weekly/score", Json{{"score", 900}}, Token()).status,
      200);
  // 7 * 86400 is 604800 seconds, exactly one week, so the server's week changes whatever the
  // weekday of the run.
  admin_.SetClockOffset(7 * 86400);  // a week later
  Json config = DefaultDevConfig();
  // Only the current version is raised, not the minimum, so the update is offered and not forced.
  config["launch"]["currentVersion"] = 7;
  admin_.SetConfig(config);
  net_->CheckServer();
  ASSERT_TRUE(RunUntil([&] { return loading_.Shown(LoadingPanel::newUpdatePanel); }));
  RunUntilIdle();
  EXPECT_EQ(infos_->WeeklyRankReward, 1);
  EXPECT_EQ(infos_->WeeklyScoreReward, 5000);
  EXPECT_TRUE(SeenRequests("api/configs/subtree").empty()) << "the player decides first";
}

TEST_F(BackendTest, LastWeeksPrizeIsOfferedUntilClaimedAndNeverAgain) {
  SignIn();
  ASSERT_EQ(
      admin_.Call("POST", "api/leaderboards/weekly/score", Json{{"score", 900}}, Token()).status,
      200);
  admin_.SetClockOffset(7 * 86400);
  Json config = DefaultDevConfig();
  config["launch"]["currentVersion"] = 7;  // stop at the update offer
  admin_.SetConfig(config);
  // Replays one launch. Clearing the panels makes the wait depend on this launch, and zeroing the
  // rank means that a value found afterwards was set by it. A failed ASSERT in here leaves the
  // lambda only, not the whole test.
  const auto start = [&] {
    loading_.panels.clear();
    infos_->WeeklyRankReward = 0;
    net_->CheckServer();
    ASSERT_TRUE(RunUntil([&] { return loading_.Shown(LoadingPanel::newUpdatePanel); }));
    RunUntilIdle();
  };
  start();
  const int32_t place = infos_->WeeklyRankReward;
  // Any place will do, since the test is about the same prize coming back and not about its size.
  EXPECT_GE(place, 1);
  // Closed before the claim: the next start offers it again.
  start();
  EXPECT_EQ(infos_->WeeklyRankReward, place);
  // Claimed (as the prize panel records it): the same report is not paid at the next start.
  PlayerPrefs::SetString(PrefsKeys::WeeklyPrizePaid,
                         PlayerPrefs::GetString(PrefsKeys::WeeklyPrizeReport));
  start();
  EXPECT_EQ(infos_->WeeklyRankReward, 0);
}

// The launch answer sets the time-out and retry limit of the client, held to 500 to 60000 ms and 0
// to 10 retries. For example 999999 and 50 become 60000 and 10, and 10 and -3 become 500 and 0. A
// time-out of 0 selects the defaults for both values, so the 2 retries sent with it give way to 3.
TEST_F(BackendTest, ServerClientSettingsAreClamped) {
  struct Case {
    int timeout, retries, wantTimeout, wantRetries;
  };
  for (const Case& c : {Case{999999, 50, 60000, 10}, Case{10, -3, 500, 0}, Case{0, 2, 10000, 3},
                        Case{3000, 4, 3000, 4}}) {
    Json config = DefaultDevConfig();
    config["launch"]["httpTimeout"] = c.timeout;
    config["launch"]["httpRetryLimit"] = c.retries;
    config["launch"]["maintenance"] = true;  // stop before anything else; settings come after
    admin_.SetConfig(config);
    config["launch"]["maintenance"] = false;
    config["launch"]["currentVersion"] = 999;  // stop at the update offer instead
    admin_.SetConfig(config);
    SignIn();
    // The case before left the same panel in the list, and without this the wait would end before
    // the new settings had arrived.
    loading_.panels.clear();
    net_->CheckServer();
    ASSERT_TRUE(RunUntil([&] { return loading_.Shown(LoadingPanel::newUpdatePanel); }));
    EXPECT_EQ(net_->client->settings().timeoutMs, c.wantTimeout) << c.timeout;
    EXPECT_EQ(net_->client->settings().retryLimit, c.wantRetries) << c.retries;
  }
}

// A stored token is not enough: the header is added only when the server switch is set as well.
// The first half shows the server refusing the bare request, the second the same token working
// once the switch is on.
TEST_F(BackendTest, TokenWithoutServerSwitchSendsNoAuthorization) {
  // Creates the player through the admin connection instead of SignIn, so that the token can be
  // stored without the switch.
  auto [token, id] = admin_.NewPlayer();
  admin_.Call("DELETE", "dev/requests");
  PlayerPrefs::SetString(PrefsKeys::Token, token);
  net_->SetHttpeClient(2000, 0);
  EXPECT_FALSE(net_->client->HasDefaultHeader("Authorization"));
  net_->GetUserinfo();
  RunUntilIdle();
  auto seen = SeenRequests("api/account");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0]["authorized"].get<bool>());
  EXPECT_TRUE(infos_->userid.empty()) << "401 changes nothing";

  PlayerPrefs::SetInt(PrefsKeys::ChangeServer, 1);
  // The switch has no effect on the client already built, so a new one is needed to pick up the
  // header.
  net_->SetHttpeClient(2000, 0);
  net_->GetUserinfo();
  RunUntilIdle();
  EXPECT_EQ(infos_->userid, id);
}

// Signing in stores a new token but leaves the running client alone, so requests keep going out as
// the guest until the next client is built. Only then does the account id change.
TEST_F(BackendTest, SignInTokenIsUsedFromTheNextClientOnAndNeverLogged) {
  const std::string guest = SignIn();
  // Opened before the identity token is handed over, so the log checks below cover the whole
  // exchange.
  LogCapture log;
  net_->SetRegisterGmail("identity-token-from-the-store");
  RunUntilIdle();
  const std::string signedIn = Token();
  ASSERT_NE(signedIn, "");
  net_->GetUserinfo();  // the running client still sends the guest token
  RunUntilIdle();
  EXPECT_EQ(infos_->userid, guest);
  net_->SetHttpeClient(2000, 0);
  net_->GetUserinfo();
  RunUntilIdle();
  EXPECT_NE(infos_->userid, guest);
  EXPECT_EQ(net_->sceneBeforeSignIn, "Loading");
  EXPECT_FALSE(AnyLogContains(log, "identity-token-from-the-store"));
  EXPECT_FALSE(AnyLogContains(log, signedIn));
  EXPECT_TRUE(SeenRequests("api/google/authenticate")[0]["body"].get<std::string>().empty())
      << "the dev server does not keep identity tokens either";
}

// ---- account and profile -----------------------------------------------------------------------

TEST_F(BackendTest, AccountAnswerFillsTheProfileFields) {
  const std::string id = SignIn();
  // The counts come once as a number and once as text, and both must be read: 3 and "7" become 3
  // and 7. Medal 2 is left out and must read as 0.
  admin_.Call("POST", "dev/accounts/" + id + "/medals", Json{{"1", 3}, {"3", "7"}});
  admin_.Call("POST", "api/account", Json{{"name", "Sara"}, {"avatar", 12}}, Token());
  PlayerPrefs::SetString(PrefsKeys::playerName, "stale");
  // Drops the set-up calls from the request log, so the two account requests counted later are the
  // read and the upload that follows it.
  admin_.Call("DELETE", "dev/requests");
  net_->GetUserinfo();
  RunUntilIdle();
  EXPECT_EQ(infos_->userid, id);
  EXPECT_EQ(infos_->playername, "Sara");
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), "Sara");
  EXPECT_EQ(infos_->avatar, 12);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::avatar), 12);
  EXPECT_EQ(infos_->medal1, 3);
  EXPECT_EQ(infos_->medal2, 0);
  EXPECT_EQ(infos_->medal3, 7);
  EXPECT_TRUE(net_->migrationAccountReady);
  // ... and the name and avatar went back.
  const auto posts = SeenRequests("api/account");
  ASSERT_EQ(posts.size(), 2u);
  // Entry 0 is the read and entry 1 the upload. The body is compared as parsed JSON, so spacing
  // does not matter.
  EXPECT_EQ(Json::parse(posts[1]["body"].get<std::string>()),
            (Json{{"name", "Sara"}, {"avatar", 12}}));
}

TEST_F(BackendTest, AccountWithoutAvatarOrDeactivated) {
  const std::string id = SignIn();
  PlayerPrefs::SetInt(PrefsKeys::avatar, 5);
  net_->GetUserinfo();
  RunUntilIdle();
  EXPECT_EQ(infos_->avatar, -1);
  // The field and the preference part ways here: the field becomes -1 while the stored 5 survives.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::avatar), 5) << "an empty avatar leaves the preference";

  admin_.Call("POST", "dev/accounts/" + id + "/activated", Json{{"activated", false}});
  // Emptied so that a deactivated account's answer would show if it were applied. Such an answer
  // must open the ban panel and stop before it touches the id or the ready flag.
  infos_->userid.clear();
  net_->migrationAccountReady = false;
  net_->GetUserinfo();
  RunUntilIdle();
  EXPECT_TRUE(loading_.Shown(LoadingPanel::banPanel));
  EXPECT_TRUE(infos_->userid.empty());
  EXPECT_FALSE(net_->migrationAccountReady);
}

// Each member named by a level number is stored by its form: text with a comma or semicolon is
// trimmed and kept bare, other text is kept with its JSON quotes, and objects and arrays are kept
// as compact JSON. Numbers sent as text, such as level "4" and gold "8", are accepted too.
TEST_F(BackendTest, ProfileAnswerStoresTheThreeMissionForms) {
  SignIn();
  LogCapture log;
  admin_.Fault("GET", "api/profile", 200,
               R"({"level":"4","cash":77,"gold":"8","energy":3,"lastGame":"2025-03-01T10:00:00Z",
                   "smallGun":6,"mediumGun":2,"largGun":1,
                   "1":"  M01,True,False,40;M02,True,False,12  ","2":"plain \"quoted\"",
                   "3":{"missions":[{"id":"M01","currentValue":3}]},"4":[1,2],"5":null,"6":"past the levels"})");
  net_->getProfile();
  RunUntilIdle();
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::MissionKey(1)),
            "M01,True,False,40;M02,True,False,12");
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::MissionKey(2)), R"("plain \"quoted\"")");
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::MissionKey(3)),
            R"({"missions":[{"id":"M01","currentValue":3}]})");
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::MissionKey(4)), "[1,2]");
  // A null member stores nothing, and neither does member 6, because the list has five levels.
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefsKeys::MissionKey(5)));
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefsKeys::MissionKey(6)));
  EXPECT_TRUE(
      log.Contains("✅ Level 1 (OLD format with , or ;) → M01,True,False,40;M02,True,False,12"));
  EXPECT_TRUE(log.Contains(R"(✅ Level 2 (new simple string) → "plain \"quoted\"")"));
  EXPECT_TRUE(log.Contains("✅ Level 4 (NEW JsonData object/array) → [1,2]"));
  EXPECT_TRUE(
      log.Contains("🎉 All profile data + levels (with old/new format detection) successfully "
                   "loaded and saved from server."));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Level), 4);
  EXPECT_EQ(game_->currentlevel, 4);
  EXPECT_EQ(infos_->cash, 77);
  EXPECT_EQ(infos_->gold, 8);
  EXPECT_EQ(infos_->energy, 3);
  // Compared in UTC so that the device's time zone does not affect the result.
  EXPECT_EQ(infos_->lastgame.ToUniversalTime(), DateTime(2025, 3, 1, 10, 0, 0, DateTimeKind::Utc));
  EXPECT_EQ(game_->smallGunCurrentLevel, 6);
  EXPECT_EQ(game_->mediumGunCurrentLevel, 2);
  EXPECT_EQ(game_->largeGunCurrentLevel, 1);
  EXPECT_TRUE(net_->migrationProfileReady);
  // The handler has flushed the preferences itself, so the levels are not lost if the game ends
  // now.
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  EXPECT_TRUE(std::find(loading_.progress.begin(), loading_.progress.end(), 0.9f) !=
              loading_.progress.end());
}

// The level picked for play is held between 1 and 5, so 6 and the largest 32-bit integer both give
// 5, and 0 and -4 give 1. The preference keeps the raw number, so the two may differ.
TEST_F(BackendTest, TheServersLevelSelectsOnlyAPlayableLevel) {
  SignIn();
  // Five levels in the list.
  const std::pair<const char*, int32_t> cases[] = {{"3", 3},          {"5", 5}, {"6", 5},
                                                   {"2147483647", 5}, {"0", 1}, {"-4", 1}};
  for (const auto& [level, current] : cases) {
    admin_.Fault("GET", "api/profile", 200, std::string(R"({"level":)") + level + "}");
    net_->getProfile();
    RunUntilIdle();
    EXPECT_EQ(game_->currentlevel, current) << level;
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Level), std::stoi(level)) << "stored as it came";
  }
}

// The cash value is good and the gold value is not, yet cash stays at 50: the whole answer has to
// be read before any field is changed, or a bad member would leave the player with a mixture.
TEST_F(BackendTest, ProfileAnswerWithABadMemberChangesNothing) {
  SignIn();
  infos_->cash = 50;
  admin_.Fault("GET", "api/profile", 200, R"({"cash":99,"gold":"lots"})");
  LogCapture log;
  net_->getProfile();
  RunUntilIdle();
  EXPECT_EQ(infos_->cash, 50);
  EXPECT_FALSE(net_->migrationProfileReady);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"gold\""));

  admin_.Fault("GET", "api/profile", 503, "{}", 0, 0);
  net_->getProfile();
  RunUntilIdle();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error fetching profile: ServiceUnavailable"));
  admin_.Call("DELETE", "dev/faults");
}

// ---- progress writers
// ----------------------------------------------------------------------------

TEST_F(BackendTest, CurrencyUpdateSavesFirstThenSendsTheStateInOrder) {
  SignIn();
  // The offset is 3 * 3600 + 1800 = 12600 seconds, or +03:30. The local time 11:15 below must
  // therefore be written with that offset and not converted to UTC.
  platform::ScopedDeviceClock clock(DateTime(2025, 6, 1, 8, 0, 0, DateTimeKind::Utc),
                                    3 * 3600 + 1800);
  PlayerPrefs::SetInt(PrefsKeys::Level, 7);
  infos_->cash = 1200;
  infos_->gold = 30;
  infos_->energy = 9;
  infos_->lastgame = DateTime(2025, 6, 1, 11, 15, 0, DateTimeKind::Local);
  game_->smallGunCurrentLevel = 4;
  game_->mediumGunCurrentLevel = 2;
  game_->largeGunCurrentLevel = 1;
  net_->UpdateCurrency();
  // Each entry is the number of requests sent when a save took place, so a single 0 means one save
  // with nothing sent yet. It is checked before any frame runs.
  ASSERT_EQ(saver_.savesAt, std::vector<size_t>{0}) << "saved before the request was sent";
  RunUntilIdle();
  const auto seen = SeenRequests("api/profile");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["method"], "PATCH");
  const std::string body = seen[0]["body"];
  EXPECT_NE(body.find("\n  \"set\": {\n    \"level\": 7,"), std::string::npos) << body;
  const Json set = Json::parse(body)["set"];
  std::vector<std::string> keys;
  for (const auto& [k, v] : set.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"level", "cash", "gold", "energy", "lastGame",
                                            "smallGun", "mediumGun", "largGun"}));
  EXPECT_EQ(set["lastGame"], "2025-06-01T11:15:00.0000000+03:30");
  EXPECT_EQ(admin_.Account(playerId_)["profile"]["largGun"], 1);
}

// Leading blanks do not hide an object, so level 1 is sent as JSON. Level 2 does not look like
// JSON and goes as text with a warning. Level 3 starts like an object but fails to parse, so it is
// logged as an error and still sent as text, which keeps the record.
TEST_F(BackendTest, MissionUpdateSendsObjectsAsObjectsAndOthersAsText) {
  SignIn();
  LogCapture log;
  PlayerPrefs::SetString(PrefsKeys::MissionKey(1), "   {\"missions\":[{\"id\":\"M02\"}]}");
  PlayerPrefs::SetString(PrefsKeys::MissionKey(2), "3;4;5");
  PlayerPrefs::SetString(PrefsKeys::MissionKey(3), "{broken");
  PlayerPrefs::SetString(PrefsKeys::MissionKey(4), "   ");
  for (int level = 1; level <= 4; ++level) net_->UpdateMissions(level);
  RunUntilIdle();
  const Json profile = admin_.Account(playerId_)["profile"];
  EXPECT_EQ(profile["1"], Json::parse(R"({"missions":[{"id":"M02"}]})"));
  EXPECT_EQ(profile["2"], "3;4;5");
  EXPECT_EQ(profile["3"], "{broken");
  EXPECT_FALSE(profile.contains("4"));
  // Four calls but three requests: the blank record of level 4 is skipped with a warning, so it
  // cannot overwrite what the server holds.
  EXPECT_EQ(SeenRequests("api/profile").size(), 3u);
  EXPECT_TRUE(log.Contains("Parsed mission JSON successfully for level 1"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Old non-JSON format detected for level 2. Sending as string."));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Failed to parse mission data for level 3: "));
  EXPECT_TRUE(log.Contains(
      "Sending clean JSON for level 2 to server:\n{\n  \"set\": {\n    \"2\": \"3;4;5\""));
  EXPECT_TRUE(log.Contains("Missions for level 1 successfully updated on server."));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "level 4"));
}

TEST_F(BackendTest, ScoreQualityNameAndClaimsReachTheServer) {
  SignIn();
  PlayerPrefs::SetInt(PrefsKeys::quality, 2);
  PlayerPrefs::SetString(PrefsKeys::playerName, "Ali");
  net_->SendScore(209);
  net_->QualitySettinf();
  net_->updateuserinfo();
  net_->SetDailyReward();
  net_->VideoComplete();
  net_->VideoCompletebundle();
  net_->bannerReward();
  net_->GetNews();
  RunUntilIdle();
  for (const char* path : {"api/leaderboards/weekly/score", "api/daily-bonus/series/claim",
                           "api/daily-bonus/ads/endGame/claim", "api/daily-bonus/ads/bundle/claim",
                           "api/daily-bonus/ads/banner/claim", "api/news/current"})
    EXPECT_EQ(SeenRequests(path).size(), 1u) << path;
  // Eight methods were called; the three advertisement claims and the news request do not save.
  EXPECT_EQ(saver_.savesAt.size(), 4u) << "score, quality, user info and series claim save first";
  const Json account = admin_.Account(playerId_);
  EXPECT_EQ(account["profile"]["Quality"], 2);
  EXPECT_EQ(account["name"], "Ali");
  EXPECT_EQ(account["avatar"], "0");
  EXPECT_EQ(account["dailyIndex"], 1);
  // Entry 3 of the player's own row is the score.
  EXPECT_EQ(admin_.Call("GET", "api/leaderboard/weekly/compound", nullptr, Token()).body["me"][3],
            209);
}

// A new name is the server's to accept: its refusal comes back with its reason and changes
// nothing there; offline nothing is sent and the caller hears so at once.
TEST_F(BackendTest, NewPlayerNameIsAcceptedOrRefusedByTheServer) {
  SignIn();
  struct Case {
    std::string name;
    NameAnswer::Kind kind;
    std::string stored;
  };
  // The cases share one account and run in sequence, so each refusal must leave the name accepted
  // before it. The second name hides a right-to-left override character and the third is 40
  // characters long.
  const Case cases[] = {
      {"Sara", NameAnswer::Kind::Accepted, "Sara"},
      {"bad\u202ename", NameAnswer::Kind::Refused, "Sara"},
      {std::string(40, 'x'), NameAnswer::Kind::Refused, "Sara"},
      {"\u0639\u0644\u06cc", NameAnswer::Kind::Accepted, "\u0639\u0644\u06cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<NameAnswer> answer;
    net_->SendPlayerName(c.name, [&](const NameAnswer& a) { answer = a; });
    ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->kind, c.kind);
    // A reason is present exactly when the name was refused.
    EXPECT_EQ(answer->reason.empty(), c.kind != NameAnswer::Kind::Refused);
    EXPECT_EQ(admin_.Account(playerId_)["name"], c.stored);
  }
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), "") << "storing is the caller's";

  platform::ScopedNetworkReachability offline(platform::NetworkReachability::NotReachable);
  std::optional<NameAnswer> answer;
  net_->SendPlayerName("Offline", [&](const NameAnswer& a) { answer = a; });
  // No frame has run since the call, so the callback must have been called from inside
  // SendPlayerName.
  ASSERT_TRUE(answer.has_value()) << "offline the answer comes at once";
  EXPECT_EQ(answer->kind, NameAnswer::Kind::NotSent);
  EXPECT_EQ(transport_.pendingCount(), 0u);
}

// Without a network the writers still protect local progress, but nothing may be queued for later.
// Callers waiting on the time check must be released, or they would hang.
TEST_F(BackendTest, OfflineWritersSaveButSendNothing) {
  SignIn();
  platform::ScopedNetworkReachability offline(platform::NetworkReachability::NotReachable);
  net_->UpdateCurrency();
  net_->SendScore(5);
  net_->VideoComplete();
  net_->GetLeaderBoard();
  bool completed = false;
  net_->CheckTime([&] { completed = true; });
  EXPECT_TRUE(completed) << "offline the time check completes at once";
  // The currency update and the score save; the video claim and the leaderboard do not.
  EXPECT_EQ(saver_.savesAt.size(), 2u);
  EXPECT_EQ(transport_.pendingCount(), 0u);
  net_->sendFriendRequest("someone");  // falls back to the error path instead
  EXPECT_TRUE(loading_.Shown(LoadingPanel::networkPanel) || loading_.complete());
  RunUntilIdle();
  // Checked after further frames as well, so a request sent late would be caught.
  EXPECT_TRUE(SeenRequests("").empty());
}

// ---- daily state, time, leaderboard, friends ---------------------------------------------

TEST_F(BackendTest, DailyStateSetsStreakCooldownAndNextTime) {
  SignIn();
  platform::ScopedDeviceClock clock(DateTime(2025, 6, 1, 8, 0, 0, DateTimeKind::Utc), 0);
  // The index and the cool-down come as text here and must still be read as 2 and true. The ttl is
  // in milliseconds: 90000 is 90 seconds, which takes the fixed clock from 08:00:00 to 08:01:30.
  admin_.Fault("GET", "api/daily-bonus/series/claimed", 200,
               R"({"index":"2","cooldown":"True","ttl":90000})");
  LogCapture log;
  net_->DailyReward();
  RunUntilIdle();
  EXPECT_EQ(infos_->streak, 2);
  EXPECT_TRUE(infos_->dailyrewardCoolDwon);
  EXPECT_EQ(infos_->nextDailyTTL, DateTime(2025, 6, 1, 8, 1, 30, DateTimeKind::Local));
  EXPECT_TRUE(net_->migrationDailyReady);
  EXPECT_TRUE(log.Contains("Daily :{\"index\":\"2\""));

  // The real series: after a claim the server reports the cool-down until midnight.
  net_->SetDailyReward();
  RunUntilIdle();
  net_->DailyReward();
  RunUntilIdle();
  EXPECT_EQ(infos_->streak, 1);
  EXPECT_TRUE(infos_->dailyrewardCoolDwon);
  // The time left until midnight depends on when the test runs, so the check asks only for a
  // moment after the fixed clock.
  EXPECT_GT(infos_->nextDailyTTL, DateTime(2025, 6, 1, 8, 0, 0, DateTimeKind::Local));
}

TEST_F(BackendTest, ServerTimeIsAdoptedAndABadOneIgnored) {
  SignIn();
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(net_));
  admin_.SetClockOffset(3 * 86400);
  int completions = 0;
  net_->CheckTime([&] { ++completions; });
  RunUntilIdle();
  EXPECT_EQ(completions, 1);
  // Measured against the device clock, which has not moved, so the difference is what the server's
  // answer added. The tolerance of 0.01 day is a little over 14 minutes.
  const double ahead = (OfflineSaveSystem::GetTrustedUtcNow() - DateTime::UtcNow()).TotalDays();
  EXPECT_NEAR(ahead, 3.0, 0.01);

  LogCapture log;
  admin_.Fault("GET", "api/time", 200, R"({"time":"not a time"})");
  net_->CheckTime([&] { ++completions; });
  RunUntilIdle();
  EXPECT_EQ(completions, 2) << "the completion runs whatever the outcome";
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Invalid server time response: "));
  // The unreadable answer must leave the three days adopted earlier in place, neither clearing
  // them nor adding to them.
  EXPECT_NEAR((OfflineSaveSystem::GetTrustedUtcNow() - DateTime::UtcNow()).TotalDays(), 3.0, 0.01);
  admin_.Fault("GET", "api/time", 500, "");
  net_->CheckTime([&] { ++completions; });
  RunUntilIdle();
  EXPECT_EQ(completions, 3);
}

TEST_F(BackendTest, LeaderboardFillsTheScreenInRankOrder) {
  admin_.SetClockOffset(100 * 7 * 86400);  // a week of its own, away from other tests' scores
  // The second player scores 500 against 120, which fixes the ranks at 1 and 2.
  auto [otherToken, otherId] = admin_.NewPlayer();
  admin_.Call("POST", "api/account", Json{{"name", "Other"}, {"avatar", 3}}, otherToken);
  admin_.Call("POST", "api/leaderboards/weekly/score", Json{{"score", 500}}, otherToken);
  const std::string me = SignIn();
  admin_.Call("POST", "api/leaderboards/weekly/score", Json{{"score", 120}}, Token());
  net_->GetLeaderBoard();
  RunUntilIdle();
  ASSERT_GE(board_.calls.size(), 6u);
  // The recorded arguments are id, name, score, rank and avatar. The signed-in player has set
  // neither name nor avatar, so the own row below shows an empty name and 0.
  EXPECT_EQ(board_.calls[0], "AddTOList(" + otherId + ",Other,500,1,3)");
  EXPECT_EQ(board_.calls[1].rfind("SetEndTime(", 0), 0u);
  EXPECT_EQ(board_.calls[2], "AddTOList(" + me + ",,120,2,0)");
  EXPECT_EQ(board_.calls[4], "Playerinfo(120,2)");
  EXPECT_EQ(board_.calls.back(), "HideLoadingPanel");
  // The reset is next Monday 00:00 UTC.
  const std::string reset = board_.calls[1];
  EXPECT_NE(reset.find("T00:00:00.0000000Z"), std::string::npos) << reset;
}

// Whatever comes back, the last call must hide the loading panel, or the screen would stay
// covered. A failed status or a body that is not JSON gives that one call and nothing else, even
// when the failed answer carries a well-formed board.
TEST_F(BackendTest, LeaderboardEdgeCases) {
  SignIn();
  struct Case {
    const char* status_body;
    int status;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // A player without a score of the week: empty "me".
      {R"({"board":[],"reset":"2025-06-02T00:00:00Z","me":[]})",
       200,
       {"DisablePlayer", "HideLoadingPanel"}},
      // A short row and a short "me" are treated as absent; the readable row is kept.
      {R"({"board":[["a",1,"A"],["b","2","B","40"]],"reset":"2025-06-02T00:00:00Z","me":["b",2,"B",40]})",
       200,
       {"AddTOList(b,B,40,2,2)", "SetEndTime(2025-06-02T00:00:00.0000000Z)", "DisablePlayer",
        "HideLoadingPanel"}},
      {R"({"board":[["a",1,"A",5]],"me":["a",1,"A",5,1]})", 500, {"HideLoadingPanel"}},
      {"<html>not json</html>", 200, {"HideLoadingPanel"}},
  };
  for (const Case& c : cases) {
    board_.calls.clear();
    admin_.Fault("GET", "api/leaderboard/weekly/compound", c.status, c.status_body);
    net_->GetLeaderBoard();
    RunUntilIdle();
    EXPECT_EQ(board_.calls, c.calls) << c.status_body;
  }
}

// The id is escaped as a whole. Left as it is, the slashes and dots would lead to another path,
// the question mark would begin a query and the hash would cut off the rest.
TEST_F(BackendTest, FriendRequestIdIsOnePathSegment) {
  SignIn();
  auto [friendToken, friendId] = admin_.NewPlayer();
  admin_.Call("DELETE", "dev/requests");
  net_->sendFriendRequest(friendId);
  net_->sendFriendRequest("a b/../c?d#e");
  RunUntilIdle();
  auto seen = SeenRequests("api/friendships/requests/users/" + friendId + "/send");
  ASSERT_EQ(seen.size(), 1u);
  const auto all = admin_.Requests();
  ASSERT_EQ(all.size(), 2u);
  // Both requests are under way together, so the escaped one is searched for and not expected at a
  // fixed position.
  const bool encoded = std::any_of(all.begin(), all.end(), [](const Json& r) {
    return r["target"] == "/api/friendships/requests/users/a%20b%2F..%2Fc%3Fd%23e/send";
  });
  EXPECT_TRUE(encoded) << all.dump();
}

// ---- failures: the game keeps running and the local state stays -----------------------------

TEST_F(BackendTest, FailuresLeaveTheLocalStateAsItWas) {
  // With a 300 ms time-out, the 700 ms delay of the last case cannot be met, not even by the one
  // retry.
  SignIn(300, 1);
  infos_->cash = 640;
  infos_->userid = "local";
  LogCapture log;
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"500", [&] { admin_.Fault("", "api/account", 500, "{}", 0, 0); }},
      {"not JSON", [&] { admin_.Fault("", "api/account", 200, "<html>", 0, 0); }},
      {"missing key",
       [&] {
         admin_.Fault("", "api/account", 200,
                      R"({"activated":true,"id":"x","name":"n","avatar":""})", 0, 0);
       }},
      {"slower than the time-out", [&] { admin_.Delay("", "api/account", 700, 0); }},
  };
  for (const Case& c : cases) {
    // Removes the fault of the case before, which would otherwise answer in place of the new one.
    admin_.Call("DELETE", "dev/faults");
    c.arrange();
    const int64_t framesBefore = runtime_.engine().frameCount();
    net_->GetUserinfo();
    net_->UpdateCurrency();
    ASSERT_TRUE(RunUntilIdle(3s)) << c.what;
    // The count rises only if the requests are waited for across frames and do not block the game
    // loop.
    EXPECT_GT(runtime_.engine().frameCount(), framesBefore) << c.what << ": frames kept running";
    EXPECT_EQ(infos_->userid, "local") << c.what;
    EXPECT_EQ(infos_->cash, 640) << c.what;
    EXPECT_FALSE(net_->migrationAccountReady) << c.what;
  }
  admin_.Call("DELETE", "dev/faults");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "account answer: \"tag\" is missing"));
  const std::string token = Token();
  for (const platform::LogLine& line : log.lines())
    EXPECT_EQ(line.text.find(token), std::string::npos);
}

// With no server and no earlier trace of the player, the start-up makes a new local save and
// carries on, giving the same 300 cash as a first contact online.
TEST_F(BackendTest, ServerDownDuringStartUpFallsBackToALocalFile) {
  DevServerProcess down({false});
  ASSERT_TRUE(down.ok());
  net_->ServerAddress = down.url();
  // The server is started just to obtain a valid local address; once it has stopped, connections
  // to that address fail.
  down.Stop();
  net_->SetHttpeClient(300, 1);
  net_->CheckServer();
  ASSERT_TRUE(RunUntil([&] { return loading_.complete(); }, 5s));
  EXPECT_TRUE(net_->localSaveLoadedAtStartup);
  EXPECT_TRUE(net_->brandNewPlayerAtStartup);
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
  EXPECT_EQ(infos_->cash, 300);
}

TEST_F(BackendTest, LegacyPlayerWithoutServerSeesTheNetworkPanel) {
  // This entry marks someone who has played before. Starting such a player afresh could hide
  // progress held on the server, so the network panel is shown and no save is created.
  PlayerPrefs::SetString(PrefsKeys::FirstEnter, "01/02/2024 10:00:00");
  admin_.Fault("", "api/launch", 503, "", 0, 0);
  net_->SetHttpeClient(300, 1);
  net_->CheckServer();
  ASSERT_TRUE(RunUntil([&] { return loading_.Shown(LoadingPanel::networkPanel); }));
  EXPECT_FALSE(loading_.complete());
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave());
  // A retry limit of 1 counts the repeats and not the first attempt, which makes two requests.
  EXPECT_EQ(SeenRequests("api/launch").size(), 2u) << "one retry for a 503";
}

// The answer is delayed by 200 ms so that the object is gone before it arrives. Its handler must
// then be dropped, because running it would touch a destroyed component.
TEST_F(BackendTest, HandlersOfADestroyedClientDoNotRun) {
  SignIn();
  admin_.Delay("", "api/account", 200);
  net_->GetUserinfo();
  platform::Destroy(&net_->gameObject());
  runtime_.RunFrame();
  // Nothing polls once the client is gone; the answer still arrives and must be dropped.
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  // The test polls the transport itself here, and the deadline keeps a lost answer from hanging
  // the run.
  while (transport_.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    transport_.Wait(5);
    transport_.Poll();
  }
  EXPECT_EQ(transport_.pendingCount(), 0u);
  EXPECT_TRUE(infos_->userid.empty());
  // The destroyed handler must also withdraw its registration, or other code would be left with a
  // dangling pointer.
  EXPECT_EQ(GameServices::Current().backend, nullptr);
}

// ---- HTTPS ------------------------------------------------------------------------------------

TEST_F(BackendTest, SpeaksHttpsWithTheTestAuthority) {
  DevServerProcess& secure = DevServers::Https();
  ASSERT_TRUE(secure.ok()) << secure.error();
  ASSERT_EQ(secure.url().rfind("https://127.0.0.1:", 0), 0u);
  net_->ServerAddress = secure.url();
  net_->SetHttpeClient(2000, 0);
  net_->CheckServer();
  ASSERT_TRUE(RunUntil([&] { return loading_.complete(); }));
  EXPECT_EQ(Token().size(), 64u);
  EXPECT_FALSE(infos_->userid.empty());

  // A transport that does not trust the test authority gets nowhere: the server never sees
  // the request.
  DevAdmin secureAdmin(secure.url());
  // Clears the traffic of the successful start, so an empty log at the end means that the second
  // attempt never got through.
  secureAdmin.Call("DELETE", "dev/requests");
  platform::CurlHttpTransport untrusting;
  // From here on requests leave through the new transport, while the fixture's own waits watch the
  // old one. That is why the loop below runs the frames and counts the pending requests itself.
  platform::ScopedHttpTransport use(untrusting);
  LogCapture log;
  net_->GetUserinfo();
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  while (untrusting.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    runtime_.RunFrame();
    untrusting.Wait(5);
  }
  EXPECT_EQ(untrusting.pendingCount(), 0u);
  // The certificate is rejected during the TLS handshake, before any HTTP data is sent, so the
  // server has no request to record.
  EXPECT_TRUE(secureAdmin.Requests().empty());
  EXPECT_TRUE(log.Contains("api/account answer: "));
}

}  // namespace
}  // namespace kestrel::testing
