/*
 * Drives the game's start-up on the backend test fixture and checks what it leaves behind: the
 * save file, the preference keys, the requests the server saw and which screen the player ends on.
 * The outcome turns on three inputs, namely whether a valid save exists, whether a first-start
 * stamp exists without one, and whether the server can be reached. Single tests take one path in
 * detail, and the matrix then runs the combinations in one process, wiping the shared preferences,
 * files and server data between cases. Work is asynchronous, so tests run until idle before they
 * count requests, or a late one would be missed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/LoadingSceneCanvas.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/UiComponents.h"
#include "tests/backend/BackendFixture.h"

namespace kestrel::testing {
namespace {

using platform::Json;
using platform::LogCapture;
using platform::PlayerPrefs;

// NetHandler's own first-frame sequence in the "Loading" scene.
class StartupTest : public BackendTest {
 protected:
  // Set in the constructor because gtest builds the fixture before it calls SetUp, and by the time
  // a test body starts the first frame has already run.
  StartupTest() { startSequence_ = true; }
};

TEST_F(StartupTest, FirstRunWritesANewFileAndContactsNoBackend) {
  // SetUp ran the first frame already.
  EXPECT_TRUE(loading_.complete());
  // A brand new player also counts as having a local save loaded: the file is written during this
  // same start, so both flags are true together.
  EXPECT_TRUE(net_->brandNewPlayerAtStartup);
  EXPECT_TRUE(net_->localSaveLoadedAtStartup);
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
  EXPECT_EQ(infos_->energy, 10);
  EXPECT_EQ(infos_->gold, 10);
  EXPECT_EQ(infos_->cash, 300);
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefsKeys::FirstEnter));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 1);
  // Lets queued work finish first; an empty list checked straight after the first frame would not
  // show that nothing was about to be sent.
  RunUntilIdle();
  EXPECT_TRUE(SeenRequests("").empty());
}

TEST_F(StartupTest, SecondRunRegistersAndUploadsWhatTheFirstRunEarned) {
  // All three values differ from the 300, 10 and 10 of a new file, so an upload of defaults could
  // not pass for an upload of the saved progress.
  infos_->cash = 1750;
  infos_->gold = 25;
  infos_->energy = 7;
  // The changed numbers have to be on disk before Restart, since the second run is expected to get
  // them from the file.
  ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(net_));
  Restart();
  ASSERT_TRUE(RunUntil([&] { return loading_.complete(); }));
  RunUntilIdle();
  EXPECT_FALSE(net_->brandNewPlayerAtStartup);
  EXPECT_TRUE(net_->localSaveLoadedAtStartup);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 2);
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Market), 1);
  // An ASSERT, because the token authorises the account lookup below and nothing after it makes
  // sense without one.
  ASSERT_EQ(Token().size(), 64u);
  EXPECT_EQ(infos_->cash, 1750) << "a loaded file keeps its values";
  // The refresh case uploaded the local progress to the new account.
  const std::string id = admin_.Call("GET", "api/account", nullptr, Token()).body["id"];
  // Read through the admin side rather than from infos_, so the numbers prove what the server
  // stored and not what the client still holds.
  const platform::Json profile = admin_.Account(id)["profile"];
  EXPECT_EQ(profile["cash"], 1750);
  EXPECT_EQ(profile["gold"], 25);
  EXPECT_EQ(profile["energy"], 7);
  EXPECT_TRUE(SeenRequests("api/daily-bonus/series/claimed").empty());
}

class LegacyStartupTest : public StartupTest {
 protected:
  // A first-start stamp with no save file is what marks a legacy player. It has to be in place
  // before start-up looks, hence this hook and not the test body.
  void BeforeObjects() override {
    PlayerPrefs::SetString(PrefsKeys::FirstEnter, "01/02/2024 10:00:00");
  }
  // As a fixture member it is in force before SetUp runs the first frame and stays so until the
  // fixture is destroyed. Created in the test body, it would come too late for the start-up
  // decision.
  platform::ScopedNetworkReachability offline_{platform::NetworkReachability::NotReachable};
};

TEST_F(LegacyStartupTest, WithoutNetworkTheNetworkPanelHoldsThePlayer) {
  RunUntilIdle();
  EXPECT_TRUE(loading_.Shown(LoadingPanel::networkPanel));
  EXPECT_FALSE(loading_.complete());
  // No new file may be written here: with one, the next start would take the valid-file path and
  // never migrate the old progress.
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave());
  EXPECT_TRUE(SeenRequests("").empty());
}

// ---- the start-up matrix ----------------------------------------------------------------------

enum class Net { online, offline, down };

// One row of start conditions (validFile, legacy, net) followed by what must hold afterwards. The
// request list is compared whole, so a surplus request fails a row just as a missing one does.
struct MatrixCase {
  const char* name;
  bool validFile;
  bool legacy;
  Net net;
  std::vector<std::string> requests;  // "METHOD /path", sorted
  bool fileAfter;
  bool networkPanel;
  bool menu;
};

// Expected when a valid file meets a reachable server: local progress goes up, hence the PATCH of
// the profile. Keep the list in sorted order, because the recorded requests are sorted before the
// comparison.
const std::vector<std::string> kRefreshRequests = {
    "GET /api/configs/subtree", "GET /api/time",    "PATCH /api/profile",
    "POST /api/account",        "POST /api/launch", "POST /api/register"};
// Expected for a legacy player online. The profile is fetched with GET and there is no PATCH, so
// progress comes down from the server instead of going up.
const std::vector<std::string> kMigrationRequests = {"GET /api/account",
                                                     "GET /api/configs/subtree",
                                                     "GET /api/daily-bonus/series/claimed",
                                                     "GET /api/profile",
                                                     "GET /api/time",
                                                     "POST /api/account",
                                                     "POST /api/launch",
                                                     "POST /api/register"};

// The screen from its template with NetHandler's own first-frame sequence, against the dev
// server, an unreachable network or a server that is down.
TEST_F(BackendTest, StartUpMatrix) {
  platform::RegisterUiComponents();
  RegisterBackendComponents();
  ASSERT_TRUE(platform::TemplateLibrary::Instance()
                  .LoadFile(std::string(KESTREL_SOURCE_DIR) + "/content/loading/loading.json")
                  .empty());
  // An empty scene is enough: the matrix only asks whether start-up switched to this name.
  runtime_.engine().RegisterScene("Main Menu", [] {});
  // Started only to obtain a real address and then stopped, so connections to downUrl fail
  // although the network counts as reachable. That is what separates Net::down from Net::offline.
  DevServerProcess down({false});
  ASSERT_TRUE(down.ok());
  const std::string downUrl = down.url();
  down.Stop();

  // The legacy flag matters only without a valid file: rows four to six expect the same as rows
  // one to three. A new player sends nothing even online, and only a legacy player without a
  // server is held at the network panel.
  const MatrixCase cases[] = {
      {"file, online", true, false, Net::online, kRefreshRequests, true, false, true},
      {"file, offline", true, false, Net::offline, {}, true, false, true},
      {"file, server down", true, false, Net::down, {}, true, false, true},
      {"file and legacy signs, online", true, true, Net::online, kRefreshRequests, true, false,
       true},
      {"file and legacy signs, offline", true, true, Net::offline, {}, true, false, true},
      {"file and legacy signs, server down", true, true, Net::down, {}, true, false, true},
      {"new player, online", false, false, Net::online, {}, true, false, true},
      {"new player, offline", false, false, Net::offline, {}, true, false, true},
      {"new player, server down", false, false, Net::down, {}, true, false, true},
      {"legacy, online", false, true, Net::online, kMigrationRequests, true, false, true},
      {"legacy, offline", false, true, Net::offline, {}, false, true, false},
      {"legacy, server down", false, true, Net::down, {}, false, true, false},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    runtime_.engine().LoadScene("Loading");
    platform::Destroy(&net_->gameObject());
    // This frame runs before the wipe below, so anything the outgoing objects still write during
    // it is removed as well.
    runtime_.RunFrame();
    platform::PlayerPrefs::DeleteAll();
    platform::DeleteFile(OfflineSaveSystem::SavePath);
    platform::DeleteFile(OfflineSaveSystem::BackupPath);
    // Deleting the files is not enough, since OfflineSaveSystem also keeps state in the process
    // that would carry over from the previous case.
    OfflineSaveSystem::ResetProcessState();
    admin_.Reset(DefaultDevConfig());
    if (c.validFile) {
      ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(nullptr));
      // Creating the file touches that process state too; clearing it again makes the case start
      // as a fresh process that finds a file on disk.
      OfflineSaveSystem::ResetProcessState();
    }
    if (c.legacy)
      PlayerPrefs::SetString(PrefsKeys::FirstEnter, "01/02/2024 10:00:00");
    // Declared inside the loop so that reachability is restored at the end of each case; otherwise
    // one offline row would turn the following rows offline.
    std::optional<platform::ScopedNetworkReachability> offline;
    if (c.net == Net::offline)
      offline.emplace(platform::NetworkReachability::NotReachable);

    net_ = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
    // Must be set before the first RunFrame below, in which the start sequence begins.
    net_->ServerAddress = c.net == Net::down ? downUrl : server_.url();
    platform::GameObject* canvas =
        platform::Instantiate("LoadingCanvas", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    // A handle and not a raw pointer, because rows that reach the menu leave the Loading scene,
    // and the panel may be gone by the time it is checked.
    const platform::Handle<platform::GameObject> panel =
        canvas->GetComponent<LoadingSceneCanvas>()->networkPanel;
    // Past the bar's two seconds, with the answers coming in between frames.
    for (int frame = 0; frame < 130; ++frame) {
      runtime_.RunFrame();
      transport_.Wait(5);
    }
    ASSERT_TRUE(RunUntilIdle());
    // One more frame after the last answer, so that a scene change it asked for can take effect
    // before the name is read.
    runtime_.RunFrame();

    std::vector<std::string> seen;
    for (const Json& r : SeenRequests(""))
      seen.push_back(r.value("method", "") + " " + r.value("path", ""));
    // Arrival order can differ between runs, so only the set of requests and their number is
    // compared.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.requests);
    EXPECT_EQ(OfflineSaveSystem::HasValidSave(), c.fileAfter);
    EXPECT_EQ(panel.Get() != nullptr && panel.Get()->activeSelf(), c.networkPanel);
    EXPECT_EQ(runtime_.engine().activeSceneName() == "Main Menu", c.menu);
  }
}

// ---- faults of the first runs -----------------------------------------------------------------

TEST_F(StartupTest, ANewPlayersMenuSavesButSendsNothingWithoutAToken) {
  ASSERT_TRUE(loading_.complete());
  ASSERT_TRUE(Token().empty());
  // Gives UpdateMissions(1) stored mission data to work with.
  PlayerPrefs::SetString(PrefsKeys::MissionKey(1), R"({"missions":[]})");
  // Drops the saves made during start-up, so the count below covers only the calls that follow.
  saver_.savesAt.clear();
  bool timeDone = false;
  net_->UpdateCurrency();
  net_->updateuserinfo();
  net_->UpdateMissions(1);
  net_->SendScore(40);
  net_->CheckTime([&] { timeDone = true; });
  RunUntilIdle();
  EXPECT_TRUE(timeDone) << "the trusted clock goes on without the server";
  // Five calls are made but four saves expected: CheckTime reads the clock and is not a progress
  // writer.
  EXPECT_EQ(saver_.savesAt.size(), 4u) << "every progress writer still saves locally";
  EXPECT_TRUE(SeenRequests("").empty());
}

class NewPlayerFileFailsTest : public StartupTest {
 protected:
  void BeforeObjects() override {
    // The temporary file's name is taken by a folder, so no file can be written.
    std::filesystem::create_directory(data_.path() / OfflineSaveSystem::TempPath);
  }
  platform::ScopedNetworkReachability offline_{platform::NetworkReachability::NotReachable};
};

TEST_F(NewPlayerFileFailsTest, NoFirstStartStampSoTheNextStartIsStillANewPlayer) {
  EXPECT_FALSE(net_->localSaveLoadedAtStartup);
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave());
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefsKeys::FirstEnter));
  EXPECT_FALSE(OfflineSaveSystem::IsLegacyPlayer());
  // The start is still counted as a login, although neither the file nor the stamp was written.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 1);

  // The reachability override is still active for this second start. Had the failed run left a
  // stamp, the player would now look legacy and be stopped at the network panel, as in
  // LegacyStartupTest; without it the new-player path completes offline.
  std::filesystem::remove(data_.path() / OfflineSaveSystem::TempPath);
  Restart();
  EXPECT_TRUE(loading_.complete());
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave());
  EXPECT_TRUE(PlayerPrefs::HasKey(PrefsKeys::FirstEnter));
  EXPECT_FALSE(loading_.Shown(LoadingPanel::networkPanel));
}

}  // namespace
}  // namespace kestrel::testing
