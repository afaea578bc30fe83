// The composition root on the fake HTTP transport: what it refuses to start with, and what one
// run leaves behind for the next.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "apps/game/HeadlessGame.h"
#include "backend/CheckInternetConnection.h"
#include "backend/LoadingSceneCanvas.h"
#include "backend/NetHandler.h"
#include "cards/PlayerCardManager.h"
#include "combat/GameScenes.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/ContentFile.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/QuitSignal.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/net/FakeHttpTransport.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {
namespace {

using platform::PlayerPrefs;

// The tests read this folder in place, so nothing may write to it: a test that needs damaged
// content first copies the whole tree to a temporary folder and edits the copy. The runs of the
// game get no real network. They use a fake transport that records requests, and a temporary data
// folder that takes the save file, so one test can start several games in a row and check what
// each leaves for the next.
const std::filesystem::path kContent = std::filesystem::path(KESTREL_SOURCE_DIR) / "content";

// One row of the table: the address as a user would give it and the exact text that must come
// back, closing slash included.
struct AddressCase {
  const char* address;
  const char* expected;  // nullptr: refused
};

TEST(GameRootAddressTest, RefusesWhatTheTransportWouldRefuseRequestByRequest) {
  const AddressCase cases[] = {
      {"https://api.kestrel.example", "https://api.kestrel.example/"},
      {"https://api.kestrel.example/v1/", "https://api.kestrel.example/v1/"},
      {"http://127.0.0.1:8787", "http://127.0.0.1:8787/"},
      {"http://localhost:9000/", "http://localhost:9000/"},
      {"http://[::1]:9000/", "http://[::1]:9000/"},
      {"http://api.kestrel.example/", nullptr},  // a token would travel in the clear
      {"http://127.0.0.1.example.com/", nullptr},
      {"ftp://api.kestrel.example/", nullptr},
      {"api.kestrel.example", nullptr},
      {"https://", nullptr},
  };
  for (const AddressCase& c : cases) {
    // The rows share the same assertions, so a failure could not be told apart without the address
    // in its trace.
    SCOPED_TRACE(c.address);
    platform::Result<std::string> r = GameRoot::ResolveBackendAddress(c.address);
    if (c.expected == nullptr) {
      ASSERT_FALSE(r.ok());
      EXPECT_NE(r.error().message.find("refused"), std::string::npos) << r.error().message;
      EXPECT_EQ(r.error().message.find('\n'), std::string::npos) << "one line";
    } else {
      ASSERT_TRUE(r.ok()) << r.error().message;
      EXPECT_EQ(*r, c.expected);
    }
  }
}

// The options leave backendUrl unset, so the address can only come from the environment variable.
// The data folder and the transport are declared before the game and therefore destroyed after it.
TEST(GameRootAddressTest, AnUnusableEnvironmentAddressStopsTheStartInsteadOfBeingIgnored) {
  ::setenv("KESTREL_BACKEND_URL", "http://backend.example.com/", 1);
  platform::ScopedTempDataFolder data;
  platform::FakeHttpTransport transport;
  GameRootOptions options;
  options.contentFolder = kContent;
  options.transport = &transport;
  HeadlessGame game(options);
  // The variable belongs to the whole process. The result is kept and the variable removed before
  // the first ASSERT, because a failing ASSERT returns at once and would leave the address set for
  // later tests.
  const platform::Status started = game.Start();
  ::unsetenv("KESTREL_BACKEND_URL");
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().message.find("KESTREL_BACKEND_URL"), std::string::npos);
  // The message has to give both the variable and its value, so that the reader knows what to
  // change and where it came from.
  EXPECT_NE(started.error().message.find("http://backend.example.com/"), std::string::npos);
  EXPECT_FALSE(game.root().started());
  // The refusal comes before the game has any effect: no save file is created and no request is
  // sent.
  EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::SavePath));
  EXPECT_TRUE(transport.requests().empty());
}

// A copy of the game's content in which one level file is damaged.
class DamagedContent : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test processes that run side by side out of each
  // other's copy. An id can come round again, so a leftover folder is removed before copying.
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() / ("kestrel-content-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::copy(kContent, folder_, std::filesystem::copy_options::recursive);
    // Opening the stream empties the file, so the level becomes just this text, whose array and
    // object are never closed. The stream is a temporary and closes at the end of the statement,
    // so the text is on disk before the test body starts.
    std::ofstream(folder_ / "levels" / "level03.json") << "{ \"waves\": [ 1, ";
  }
  // Runs after a failed ASSERT as well, since that only leaves the test body.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(DamagedContent, RefusesToStartAndListsWhatTheContentCheckLists) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder data;
  platform::FakeHttpTransport transport;
  GameRootOptions options;
  options.contentFolder = folder_;
  options.transport = &transport;
  options.backendUrl = "http://127.0.0.1:1/";
  HeadlessGame game(options);
  const platform::Status started = game.Start();
  ASSERT_FALSE(started.ok());
  const platform::ContentErrors& errors = game.root().contentErrors();
  ASSERT_FALSE(errors.empty());
  bool namesTheFile = false;
  for (const platform::ContentError& e : errors)
    namesTheFile = namesTheFile || e.file.find("level03.json") != std::string::npos;
  EXPECT_TRUE(namesTheFile);
  // The content check loads through the same function.
  const platform::ContentErrors again = GameRoot::LoadContent(folder_);
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(again.size(), errors.size());
  for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(again[i].ToString(), errors[i].ToString());
  EXPECT_FALSE(game.root().started());
  // Content is checked before the first scene opens, so a refused start never shows the loading
  // screen.
  EXPECT_NE(game.engine().activeSceneName(), kLoadingScene);
  EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::SavePath));
  platform::SetLogEcho(true);
}

// Without the template a scene is built from, the game would sit on an empty loading screen or
// menu; the content check names the file it ships in instead.
TEST(GameRootContentTest, AMissingSceneFileIsOneProblemNamingIt) {
  // Each pass removes one file from a new copy of the content, so the passes do not add up. The
  // temporary folder and the runtime end with the pass.
  platform::SetLogEcho(false);
  for (const char* file : {"loading/loading.json", "menus/main_menu.json", "hud/lps_scene.json",
                           "dialogue/templates/dialogue_ui.json", "effects/render_quality.json"}) {
    SCOPED_TRACE(file);
    platform::ScopedTempDataFolder temp;
    const std::filesystem::path folder = temp.path() / "content";
    std::filesystem::copy(kContent, folder, std::filesystem::copy_options::recursive);
    std::filesystem::remove(folder / file);
    platform::HeadlessRuntime runtime;
    GameRoot::RegisterComponents();
    const platform::ContentErrors errors = GameRoot::LoadContent(folder);
    std::string all;
    for (const auto& e : errors) all += "\n  " + e.ToString();
    // Exactly one error is allowed: follow-on errors caused by the same missing file would bury
    // the line that names it. The whole list is printed when the count is wrong.
    ASSERT_EQ(errors.size(), 1u) << all;
    EXPECT_NE(errors[0].file.find(file), std::string::npos) << all;
    EXPECT_NE(errors[0].message.find("no template is named"), std::string::npos) << all;
  }
  platform::SetLogEcho(true);
}

// The screens' numbers are held to the same bounds as the fight's templates.
TEST(GameRootContentTest, AScreenNumberOutOfScaleIsOneProblemNamingItsFile) {
  // `from` is text that must occur in the file as shipped, `to` is what replaces it, and `says` is
  // the part of the message that states the allowed range.
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* says;
  };
  // The rows leave their range on either side: a font size of -110 is below 1.0, while a
  // matchWidthOrHeight of 1e30 is above 1.0. The JSON stays well formed, so it is the range check
  // that must object, not the parser.
  const Case cases[] = {
      {"menus/main_menu.json", "\"fontSize\": 110", "\"fontSize\": -110",
       "expected a number from 1.0 to 1000.0"},
      {"loading/loading.json", "\"matchWidthOrHeight\": 0.5", "\"matchWidthOrHeight\": 1e30",
       "expected a number from 0.0 to 1.0"},
      {"dialogue/templates/dialogue_ui.json", "\"fontSize\": 30", "\"fontSize\": -5",
       "expected a number from 1.0 to 1000.0"},
      {"dialogue/templates/dialogue_ui.json", "\"moveSpeed\": 1500", "\"moveSpeed\": 1e30",
       "expected a number from 0.01 to 100000.0"},
      {"dialogue/level01.json", "\"holdDuration\": 1.5", "\"holdDuration\": 1e30",
       "expected a number from 0 to 3600"},
      {"effects/render_quality.json", "\"fontSize\": 26", "\"fontSize\": 1e30",
       "expected a number from 1.0 to 1000.0"},
  };
  platform::SetLogEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform::ScopedTempDataFolder temp;
    const std::filesystem::path folder = temp.path() / "content";
    std::filesystem::copy(kContent, folder, std::filesystem::copy_options::recursive);
    std::string text = *platform::ReadContentFile(folder / c.file);
    // Only the first match is changed. If the shipped content is edited and the text no longer
    // occurs, the ASSERT below stops the test, which would otherwise load undamaged content.
    const size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string_view(c.from).size(), c.to);
    std::ofstream(folder / c.file, std::ios::trunc) << text;
    platform::HeadlessRuntime runtime;
    GameRoot::RegisterComponents();
    const platform::ContentErrors errors = GameRoot::LoadContent(folder);
    std::string all;
    for (const auto& e : errors) all += "\n  " + e.ToString();
    ASSERT_EQ(errors.size(), 1u) << all;
    EXPECT_NE(errors[0].file.find(c.file), std::string::npos) << all;
    EXPECT_NE(errors[0].message.find(c.says), std::string::npos) << all;
    EXPECT_GT(errors[0].line, 0u) << all;
  }
  platform::SetLogEcho(true);
}

// A dangling reference is met by the fight's check and again by each screen folder's, once by
// template name and once by file path; the designer reads it once, at its line.
TEST(GameRootContentTest, AReferenceProblemIsListedOnceAndPlaced) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder temp;
  const std::filesystem::path folder = temp.path() / "content";
  std::filesystem::copy(kContent, folder, std::filesystem::copy_options::recursive);
  const std::filesystem::path weapons = folder / "weapons" / "weapons.json";
  platform::Json doc = platform::Json::parse(*platform::ReadContentFile(weapons));
  doc["templates"][6]["name"] = nullptr;  // an effect other templates of the file name
  // The indented dump spreads the document over many lines, and the line numbers checked below
  // refer to this rewritten file.
  std::ofstream(weapons, std::ios::trunc) << doc.dump(2);
  platform::HeadlessRuntime runtime;
  GameRoot::RegisterComponents();
  const platform::ContentErrors errors = GameRoot::LoadContent(folder);
  std::string all;
  for (const auto& e : errors) all += "\n  " + e.ToString();
  // One edit gives several different problems here, so the count is only a lower bound; the loop
  // below looks for repeats.
  ASSERT_GE(errors.size(), 2u) << all;
  // insert() reports false for a text already in the set. The key leaves out the line number, so
  // the same message for the same file counts as a repeat even when it is placed at another line.
  std::set<std::string> messages;
  for (const auto& e : errors) {
    EXPECT_TRUE(messages.insert(e.file + ": " + e.message).second) << "listed twice:" << all;
    EXPECT_GT(e.line, 0u) << all;
  }
  platform::SetLogEcho(true);
}

// The data folder and the options live as long as the test, while each HeadlessGame is a local of
// the test body. A second game in the same test therefore behaves like the player's next start.
class GameRootRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetLogEcho(false);
    // Preferences are reached through static calls, so what an earlier test stored has to be
    // cleared for the player to count as new.
    PlayerPrefs::DeleteAll();
    options_.contentFolder = kContent;
    options_.transport = &transport_;
    options_.backendUrl = "http://127.0.0.1:1/";
  }
  void TearDown() override { platform::SetLogEcho(true); }

  platform::ScopedTempDataFolder data_;
  platform::FakeHttpTransport transport_;
  GameRootOptions options_;
};

TEST_F(GameRootRunTest, ANewPlayerReachesTheMenuWithEveryServiceInPlace) {
  HeadlessGame game(options_);
  ASSERT_TRUE(game.Start().ok());
  EXPECT_EQ(game.engine().activeSceneName(), kLoadingScene);
  ASSERT_TRUE(
      game.RunUntil([&] { return game.engine().activeSceneName() == kMainMenuScene; }, 60 * 10));
  GameServices& services = GameServices::Current();
  ASSERT_NE(services.saver, nullptr);
  // The cast gives both sides the same base pointer type, so the comparison is of object identity.
  EXPECT_NE(services.saver, static_cast<ProgressSaver*>(&game.root().recording()))
      << "the real save file, not the recorder";
  EXPECT_EQ(services.backend, static_cast<BackendClient*>(NetHandler::instance()));
  EXPECT_NE(services.analytics, nullptr);
  EXPECT_NE(services.attribution, nullptr);
  EXPECT_NE(services.notifications, nullptr);
  ASSERT_NE(services.notificationPermission, nullptr);
  EXPECT_TRUE(services.notificationPermission->IsGranted()) << "asked for by the loading screen";
  EXPECT_NE(PlayerCardManager::Instance(), nullptr);
  EXPECT_NE(services.rewardedVideos, nullptr) << "the video router survives the scene change";
  EXPECT_NE(platform::FindObjectOfType<CheckInternetConnection>(), nullptr)
      << "the connectivity watcher survives the scene change";
  ASSERT_NE(NetHandler::instance(), nullptr);
  EXPECT_EQ(NetHandler::instance()->ServerAddress, "http://127.0.0.1:1/");
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave()) << "the new player's file";
  EXPECT_TRUE(transport_.requests().empty()) << "a new player contacts no backend in its first run";
  game.Quit();
  // Current() is asked again after Quit instead of reading the reference taken earlier, so the
  // checks see whatever is current now.
  EXPECT_EQ(GameServices::Current().saver, nullptr) << "no service outlives the root";
  EXPECT_EQ(GameServices::Current().backend, nullptr);
  EXPECT_EQ(GameServices::Current().rewardedVideos, nullptr);
  EXPECT_EQ(GameServices::Current().notificationPermission, nullptr);
}

// Quit() is not called here: the end of the inner block destroys the game, and that alone has to
// write the save file and the preferences.
TEST_F(GameRootRunTest, QuittingKeepsProgressAndPreferencesForTheNextRun) {
  {
    HeadlessGame game(options_);
    ASSERT_TRUE(game.Start().ok());
    ASSERT_TRUE(
        game.RunUntil([&] { return game.engine().activeSceneName() == kMainMenuScene; }, 60 * 10));
    Infos* infos = Infos::Instance();
    ASSERT_NE(infos, nullptr);
    // Changed without any save-if-ready call, as an unsaved moment before the window closes.
    infos->cash = 4321;
    infos->gold = 77;
    PlayerPrefs::SetInt("SettingVolume", 3);
  }
  ASSERT_TRUE(PlayerPrefs::HasKey(PrefsKeys::LoginCounter));
  PlayerPrefs::Reload();  // as a new process reads the store
  EXPECT_EQ(PlayerPrefs::GetInt("SettingVolume"), 3) << "preferences written on quit";
  std::optional<OfflineSaveData> saved;
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, saved));
  EXPECT_EQ(saved->cash, 4321);
  EXPECT_EQ(saved->gold, 77);

  HeadlessGame next(options_);
  ASSERT_TRUE(next.Start().ok());
  ASSERT_TRUE(
      next.RunUntil([&] { return next.engine().activeSceneName() == kMainMenuScene; }, 60 * 10));
  ASSERT_NE(Infos::Instance(), nullptr);
  EXPECT_EQ(Infos::Instance()->cash, 4321);
  EXPECT_EQ(Infos::Instance()->gold, 77);
  // SetUp cleared the counter and two games have started since. A value of 1 would mean that the
  // first run's count was lost.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 2);
}

// The offline save file, counting what reaches it.
class CountingSaver : public ProgressSaver {
 public:
  // Counted before the call is passed on, so an attempt that fails to write counts too.
  bool SaveProgressIfReady() override {
    ++saves;
    return file_.SaveProgressIfReady();
  }
  void MarkGameCompletedForDailyReward() override { file_.MarkGameCompletedForDailyReward(); }
  int saves = 0;

 private:
  // The real saver does the work, so the test can read the file back as well as count the calls.
  OfflineProgressSaver file_;
};

// The saver is declared before the game because the options hold only a pointer to it, and it has
// to outlive the game that uses it.
TEST_F(GameRootRunTest, QuittingWritesTheSaveFileOnce) {
  CountingSaver saver;
  options_.saver = &saver;
  HeadlessGame game(options_);
  ASSERT_TRUE(game.Start().ok());
  ASSERT_TRUE(
      game.RunUntil([&] { return game.engine().activeSceneName() == kMainMenuScene; }, 60 * 10));
  ASSERT_EQ(GameServices::Current().saver, static_cast<ProgressSaver*>(&saver));
  Infos::Instance()->cash = 999;
  // Saves made on the way to the menu are counted as well, so only the difference across Quit()
  // says anything about quitting.
  const int before = saver.saves;
  game.Quit();
  EXPECT_EQ(saver.saves - before, 1);
  std::optional<OfflineSaveData> saved;
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, saved));
  EXPECT_EQ(saved->cash, 999) << "the one write carries the state at quit";
}

// The first game runs for a single frame, just to leave a valid save file; with it the second game
// meets a returning player.
TEST_F(GameRootRunTest, ALoadingBarOfZeroLetsAReturningPlayerIntoTheMenuAtOnce) {
  {
    HeadlessGame first(options_);
    ASSERT_TRUE(first.Start().ok());
    first.RunFrame();
  }
  ASSERT_TRUE(OfflineSaveSystem::HasValidSave());
  options_.loadingBarSeconds = 0.0f;
  HeadlessGame game(options_);
  ASSERT_TRUE(game.Start().ok());
  ASSERT_NE(LoadingSceneCanvas::instance(), nullptr);
  EXPECT_EQ(LoadingSceneCanvas::instance()->duration, 0.0f);
  // Three frames instead of the 600 allowed elsewhere: a bar that still took its time would miss
  // this limit.
  EXPECT_TRUE(game.RunUntil([&] { return game.engine().activeSceneName() == kMainMenuScene; }, 3));
}

// With a level set in the options, Start leads straight into that fight, past the menu. The first
// game leaves 4321 cash in the file, and the number has to appear in the fight and still be in the
// file after it.
TEST_F(GameRootRunTest, ADevelopmentFightStartsFromThePlayersOwnProgress) {
  {
    HeadlessGame first(options_);
    ASSERT_TRUE(first.Start().ok());
    first.RunFrame();
    Infos::Instance()->cash = 4321;
  }
  options_.level = 2;
  {
    HeadlessGame game(options_);
    ASSERT_TRUE(game.Start().ok());
    game.RunFrame();
    EXPECT_EQ(game.engine().activeSceneName(), kCombatScene);
    ASSERT_NE(GameManager::instance(), nullptr);
    EXPECT_EQ(GameManager::instance()->currentlevel, 2);
    EXPECT_EQ(Infos::Instance()->cash, 4321) << "not a fresh player's state";
  }
  std::optional<OfflineSaveData> saved;
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, saved));
  EXPECT_EQ(saved->cash, 4321) << "quitting the fight kept the progress";

  // A level that does not exist must fail the start with a message giving its number, rather than
  // open an empty fight.
  options_.level = 999;
  HeadlessGame missing(options_);
  const platform::Status started = missing.Start();
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().message.find("no level 999"), std::string::npos);
  EXPECT_FALSE(missing.root().started());
}

// The flag is shared by the whole process, so it is cleared at the start and again at the end.
// raise() returns only after the handler has run, so the flag can be read on the next line.
TEST(QuitSignalTest, TerminationOnlyRaisesTheFlag) {
  platform::ClearQuitSignal();
  platform::InstallQuitSignalHandlers();
  EXPECT_FALSE(platform::QuitSignalReceived());
  ASSERT_EQ(::raise(SIGTERM), 0);  // the process would end here without the handler
  EXPECT_TRUE(platform::QuitSignalReceived());
  // Without this the flag left by SIGTERM would make the SIGINT check pass by itself.
  platform::ClearQuitSignal();
  ASSERT_EQ(::raise(SIGINT), 0);
  EXPECT_TRUE(platform::QuitSignalReceived());
  platform::ClearQuitSignal();
}

}  // namespace
}  // namespace kestrel
