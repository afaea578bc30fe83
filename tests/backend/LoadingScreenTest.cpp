/*
 * Tests the loading scene, its backend start-up and the small screens around it without a network
 * or a real clock. Requests stop in a fake transport until a test answers them, and time moves
 * only through simulated frames of 0.02 seconds, so a test can place an answer before or after the
 * moment the bar fills. The usual path is to prepare preferences and save file, open the scene,
 * answer the launch request, run past the bar's two seconds and check the scene, panels and
 * requests. Preferences and service registrations are shared by the process, so fixtures and
 * scoped objects reset them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "backend/BackendScreens.h"
#include "backend/BackendSettings.h"
#include "backend/CheckInternetConnection.h"
#include "backend/Loading.h"
#include "backend/LoadingSceneCanvas.h"
#include "backend/NetHandler.h"
#include "backend/PageOpener.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageConfirmDialog.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "tests/backend/DevServerProcess.h"

namespace kestrel::testing {
namespace {

using platform::FakeHttpTransport;
using platform::GameObject;
using platform::Json;
using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;

// A launch answer with neither blocking flag set. The tests that want an update offer send a
// currentVersion of 99 instead.
constexpr const char* kLaunchOk =
    R"({"maintenance":false,"outdated":false,"httpTimeout":2000,"httpRetryLimit":1,)"
    R"("currentVersion":1})";

// Keeps the addresses in the order they were asked for and opens nothing, so a test can count the
// pages.
struct RecordingPages : PageOpener {
  std::vector<std::string> opened;
  void OpenPage(const std::string& address) override { opened.push_back(address); }
};

// The loading scene built from its authored template, on the recording transport, so a test
// decides when each answer arrives.
class LoadingSceneTest : public ::testing::Test {
 protected:
  // The component types are registered before the template file is loaded, because the template is
  // built from them. The scenes are registered with empty builders: each test creates the objects
  // it needs itself.
  void SetUp() override {
    platform::SetLogEcho(false);
    OfflineSaveSystem::ResetProcessState();
    PlayerPrefs::DeleteAll();
    platform::RegisterUiComponents();
    RegisterBackendComponents();
    const platform::ContentErrors errors = platform::TemplateLibrary::Instance().LoadFile(
        std::string(KESTREL_SOURCE_DIR) + "/content/loading/loading.json");
    // Each content error becomes a test failure of its own, and set-up goes on so that all of them
    // are reported.
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    platform::Engine& engine = runtime_.engine();
    engine.RegisterScene("Loading", [] {});
    engine.RegisterScene("Main Menu", [] {});
    engine.LoadScene("Loading");
    infos_ = platform::CreateObject("Infos")->AddComponent<Infos>();
    game_ = platform::CreateObject("GameManager")->AddComponent<GameManager>();
    game_->levels.resize(5);
    runtime_.RunFrame();
  }
  void TearDown() override { platform::SetLogEcho(true); }

  // A returning player: a valid file and a registered account.
  void ReturningPlayer() {
    // A failed ASSERT leaves only this helper, not the calling test, which would go on without the
    // file and the token.
    ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(nullptr));
    // Forgets what creating the file left in memory, so the next start meets the file as one from
    // an earlier run.
    OfflineSaveSystem::ResetProcessState();
    PlayerPrefs::SetString(PrefsKeys::Token, "t");
    PlayerPrefs::SetInt(PrefsKeys::ChangeServer, 1);
  }

  // The whole scene template (screen and backend client), first frame run.
  LoadingSceneCanvas* OpenScene() {
    // Returns the screen through its static instance, which is null when the template did not
    // produce one; callers that test the binding check for that.
    platform::Instantiate("LoadingScene", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    runtime_.RunFrame();
    return LoadingSceneCanvas::instance();
  }
  // The screen alone, without a backend client.
  LoadingSceneCanvas* OpenScreen(float duration) {
    GameObject* go = platform::Instantiate("LoadingCanvas", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    LoadingSceneCanvas* screen = go->GetComponent<LoadingSceneCanvas>();
    // Set between instantiation and the first frame, so the bar fills with this duration from its
    // start instead of the template's 2 seconds.
    screen->duration = duration;
    runtime_.RunFrame();
    return screen;
  }

  // Answers the first open request whose address ends in the suffix, then runs a frame so the game
  // handles the answer and sends what follows from it. Returns false when no such request is open,
  // so asserting the result also proves that the request was sent and not yet answered.
  bool Answer(const std::string& suffix, int status, const std::string& body) {
    for (size_t i : fake_.OpenRequests()) {
      const std::string& url = fake_.requests()[i].request.url;
      if (url.size() >= suffix.size() &&
          url.compare(url.size() - suffix.size(), suffix.size(), suffix) == 0) {
        fake_.Answer(i, status, body);
        runtime_.RunFrame();
        return true;
      }
    }
    return false;
  }
  // Counts answered and open requests alike. The text may stand anywhere in the address, unlike in
  // Answer, so a longer path or a query after it still counts.
  size_t Sent(std::string_view suffix, platform::HttpMethod method) const {
    size_t n = 0;
    for (const auto& r : fake_.requests()) {
      const std::string& url = r.request.url;
      const bool path = url.find(suffix) != std::string::npos;
      if (path && r.request.method == method)
        ++n;
    }
    return n;
  }
  std::string SceneName() { return runtime_.engine().activeSceneName(); }
  // A handle whose object is gone counts as inactive, so a false result alone does not prove that
  // the panel still exists.
  static bool Active(const platform::Handle<GameObject>& h) {
    return h.Get() != nullptr && h.Get()->activeSelf();
  }

  // Members are destroyed in reverse order: the engine and its objects go first, while the
  // transport and the data folder they use still exist.
  platform::ScopedTempDataFolder data_;
  FakeHttpTransport fake_;
  platform::ScopedHttpTransport use_{fake_};
  platform::HeadlessRuntime runtime_{platform::EngineOptions{}, 0.02f};
  Infos* infos_ = nullptr;
  GameManager* game_ = nullptr;
};

TEST_F(LoadingSceneTest, TheTemplateBindsTheScreenAndKeepsOnlyTheClient) {
  LoadingSceneCanvas* screen = OpenScene();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(BackendScreens::Current().loading, screen);
  for (const auto* panel : {&screen->forceUpdatePanel, &screen->maintenance, &screen->banPanel,
                            &screen->networkPanel, &screen->newUpdatePanel})
    EXPECT_TRUE(panel->Get() != nullptr && !panel->Get()->activeSelf());
  for (const auto* button : {&screen->updateBtn, &screen->forceUpdateBtn, &screen->Okbtn,
                             &screen->support, &screen->retryBtn})
    EXPECT_NE(button->Get(), nullptr);
  ASSERT_NE(screen->fillImage.Get(), nullptr);
  ASSERT_NE(screen->filltext.Get(), nullptr);
  ASSERT_NE(screen->tagText.Get(), nullptr);
  // The value comes from the template, and the waits of 2.1 seconds in these tests depend on it:
  // they end just after the bar is full.
  EXPECT_EQ(screen->duration, 2.0f);
  // A new player: a file, complete at once, and the menu after the bar.
  EXPECT_TRUE(screen->initializationReady);
  NetHandler* net = NetHandler::instance();
  ASSERT_NE(net, nullptr);
  EXPECT_EQ(net->transform().parent(), nullptr) << "persistent on its own, not with the screen";
  runtime_.RunSeconds(2.1f);
  EXPECT_EQ(SceneName(), "Main Menu");
  EXPECT_EQ(LoadingSceneCanvas::instance(), nullptr);
  EXPECT_EQ(BackendScreens::Current().loading, nullptr);
  EXPECT_EQ(NetHandler::instance(), net);
  // A brand-new player gets through start-up and into the menu without a single request.
  EXPECT_TRUE(fake_.requests().empty());
}

// Start-up depends on the active scene, not on when the client was created: two frames in the menu
// write no file, and the first frame after the change to Loading writes it.
TEST_F(LoadingSceneTest, AClientMadeBeforeTheLoadingSceneStartsUpInIt) {
  runtime_.engine().LoadScene("Main Menu");
  runtime_.RunFrame();
  platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
  runtime_.RunFrames(2);
  EXPECT_FALSE(OfflineSaveSystem::HasValidSave()) << "start-up belongs to the loading scene";
  runtime_.engine().LoadScene("Loading");
  runtime_.RunFrame();
  EXPECT_TRUE(OfflineSaveSystem::HasValidSave()) << "a new player's file";
  EXPECT_TRUE(NetHandler::instance()->brandNewPlayerAtStartup);
}

TEST_F(LoadingSceneTest, ChangeSceneWaitsAFifthOfASecondThenLoads) {
  NetHandler* net = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
  // Keeps the start-up sequence out of this test, so that only ChangeScene can move to the menu.
  net->startSequence = false;
  runtime_.RunFrame();
  const platform::RoutineHandle change = net->ChangeScene("Main Menu");
  // 0.15 seconds is still inside the wait of 0.2. The next 0.3 bring the total to 0.45, which
  // leaves room for the 0.02 second steps and for the load itself.
  runtime_.RunSeconds(0.15f);
  EXPECT_EQ(SceneName(), "Loading");
  EXPECT_TRUE(platform::IsRoutineRunning(change));
  runtime_.RunSeconds(0.3f);
  EXPECT_EQ(SceneName(), "Main Menu");
  EXPECT_FALSE(platform::IsRoutineRunning(change)) << "done once the scene has loaded";
  EXPECT_EQ(NetHandler::instance(), net);
}

// Leaving takes two things at once: a full bar, and either a report of at least 1 or a valid save
// file. The cases vary one at a time, and those that stay are then completed to show that nothing
// but the missing condition held them.
TEST_F(LoadingSceneTest, TheBarLeavesOnlyWhenFullAndStartUpAllowsIt) {
  struct Case {
    const char* name;
    float duration;
    bool validFile;
    float report;     // 0: none
    float firstWait;  // seconds, then the bar and the scene are checked
    float fill;
    const char* text;
    bool leftAfterFirstWait;
  };
  // In the first case 1 second of 2 fills half the bar, so the scene stays although start-up has
  // reported 1. In the second the bar is full, but the report of 0.9 is too small.
  const Case cases[] = {
      {"halfway", 2.0f, false, 1.0f, 1.0f, 0.5f, nullptr, false},
      {"0.9 is not complete", 2.0f, false, 0.9f, 2.1f, 1.0f, "100", false},
      {"1 is complete", 2.0f, false, 1.0f, 2.1f, 1.0f, "100", true},
      {"a valid file needs no report", 2.0f, true, 0.0f, 2.1f, 1.0f, "100", true},
      {"zero duration is full at once", 0.0f, false, 0.9f, 0.0f, 1.0f, "100", false},
      {"negative duration is full at once", -1.0f, false, 0.9f, 0.0f, 1.0f, "100", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have ended in the menu, so each one returns to Loading and removes both
    // the save and its backup; a leftover valid file would let the bar leave without a report.
    runtime_.engine().LoadScene("Loading");
    runtime_.RunFrame();
    platform::DeleteFile(OfflineSaveSystem::SavePath);
    platform::DeleteFile(OfflineSaveSystem::BackupPath);
    if (c.validFile) {
      ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(nullptr));
    }
    LoadingSceneCanvas* screen = OpenScreen(c.duration);
    if (c.report > 0.0f)
      screen->setbarvalue(c.report);
    runtime_.RunSeconds(c.firstWait);
    if (c.leftAfterFirstWait) {
      EXPECT_EQ(SceneName(), "Main Menu");
      // The screen went away with its scene, so the pointer must not be used for the checks below.
      continue;
    }
    ASSERT_EQ(SceneName(), "Loading");
    const float fill = screen->fillImage.Get()->fillAmount();
    // Guards the zero duration: elapsed time divided by it would give infinity or NaN instead of a
    // full bar.
    EXPECT_TRUE(std::isfinite(fill));
    // One frame is 0.02 of 2 seconds, or 0.01 of the bar, so the tolerance covers two frames of
    // drift. The text is compared with the fill actually reached and needs no tolerance.
    EXPECT_NEAR(fill, c.fill, 0.02f);
    EXPECT_EQ(screen->filltext.Get()->text(), LoadingPercentText(fill));
    if (c.text != nullptr) {
      EXPECT_EQ(screen->filltext.Get()->text(), c.text);
    }
    // The check is repeated every frame: completion later still leaves.
    screen->setbarvalue(1.0f);
    // The lower bound of 0 turns the duration of -1 into a wait of 0.1 seconds; without it the sum
    // would be negative.
    runtime_.RunSeconds(std::max(c.duration, 0.0f) + 0.1f);
    EXPECT_EQ(SceneName(), "Main Menu");
  }
}

// 0.125 gives 12.5 percent and rounds down to the even 12, while 0.375 gives 37.5 and rounds up to
// the even 38. Both fractions are exact in binary, so they are true ties. Values outside 0 to 1
// are clamped: 1.5 reads 100 and -1 reads 00.
TEST(LoadingPercentText, RoundsHalfToEvenWithTwoDigits) {
  const std::pair<float, const char*> cases[] = {
      {0.0f, "00"},    {0.05f, "05"}, {0.125f, "12"}, {0.375f, "38"},
      {0.999f, "100"}, {1.5f, "100"}, {-1.0f, "00"},
  };
  for (const auto& [fill, text] : cases) EXPECT_EQ(LoadingPercentText(fill), text) << fill;
}

// Launch answers can come after the screen has gone (retries take longer than the bar).
// The notification permission is asked for once, on the screen's first frame, and only when
// it is not granted yet; without the service the screen starts as usual.
TEST_F(LoadingSceneTest, TheFirstFrameAsksForTheNotificationPermissionOnceWhenMissing) {
  struct Case {
    const char* name;
    bool installed, granted;
    int requests;
  };
  for (const Case& c : {Case{"not granted", true, false, 1}, Case{"granted", true, true, 0},
                        Case{"no service", false, false, 0}}) {
    SCOPED_TRACE(c.name);
    platform::RecordingNotificationPermission permission;
    permission.granted = c.granted;
    permission.grantOnRequest = false;  // a player who never answers: still one request
    // Stays empty in the case without the service. When filled, it is destroyed before the
    // permission object it points to, at the end of each round.
    std::optional<ScopedService<platform::NotificationPermission>> scope;
    if (c.installed)
      scope.emplace(&GameServices::Current().notificationPermission, &permission);
    LoadingSceneCanvas* screen = OpenScreen(2.0f);
    // Five more frames after the first show that the request is not repeated while the player
    // leaves it unanswered.
    runtime_.RunFrames(5);
    EXPECT_EQ(permission.requests, c.requests);
    EXPECT_TRUE(screen->isFilling);
    // The next case needs a new screen with a first frame of its own, so this one is removed
    // before it opens.
    platform::Destroy(&screen->gameObject());
    runtime_.RunFrame();
  }
}

TEST_F(LoadingSceneTest, AnswersAfterTheScreenClosedStillFinishStartUp) {
  ReturningPlayer();
  OpenScene();
  ASSERT_EQ(Sent("api/launch", platform::HttpMethod::Post), 1u);
  runtime_.RunSeconds(2.1f);
  ASSERT_EQ(SceneName(), "Main Menu") << "a valid file does not wait for the backend";
  ASSERT_EQ(BackendScreens::Current().loading, nullptr);

  // Capturing starts here, so the error count covers just the answers that arrive without a
  // screen.
  LogCapture log;
  // The answers form a chain: the launch answer leads to the configuration request, and the
  // configuration answer leads to the time request and the progress upload. Each Answer call
  // therefore needs the one before it.
  ASSERT_TRUE(Answer("api/launch", 200, kLaunchOk));
  infos_->cash = 4321;  // earned meanwhile: the snapshot after the configuration keeps it
  ASSERT_TRUE(Answer("advertisement", 200, platform::DumpCompact(DefaultDevConfig()["configs"])));
  EXPECT_EQ(Sent("api/time", platform::HttpMethod::Get), 1u);
  EXPECT_EQ(Sent("api/profile", platform::HttpMethod::Patch), 1u) << "the local progress upload";
  std::optional<OfflineSaveData> saved;
  // Reads the file itself rather than the state in memory, which proves that the 4321 was written
  // to disk.
  ASSERT_TRUE(OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, saved));
  EXPECT_EQ(saved->cash, 4321);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The save file lets the menu open before the launch answer arrives. A maintenance answer then has
// no panel to raise, so it ends in an Info message and must not pull the player out of the menu.
TEST_F(LoadingSceneTest, APanelAnswerAfterTheScreenClosedIsNotedAndChangesNothing) {
  ReturningPlayer();
  OpenScene();
  runtime_.RunSeconds(2.1f);
  ASSERT_EQ(SceneName(), "Main Menu");
  LogCapture log;
  ASSERT_TRUE(Answer("api/launch", 200, R"({"maintenance":true})"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "no loading screen to show a panel on"));
  EXPECT_EQ(SceneName(), "Main Menu");
}

TEST_F(LoadingSceneTest, MaintenanceAndForcedUpdateHoldOnlyPlayersWithoutAFile) {
  using Panel = platform::Handle<GameObject> LoadingSceneCanvas::*;
  // The first answer sets both flags and expects only the maintenance panel, so maintenance takes
  // precedence over the forced update.
  const std::pair<const char*, Panel> cases[] = {
      {R"({"maintenance":true,"outdated":true})", &LoadingSceneCanvas::maintenance},
      {R"({"maintenance":false,"outdated":true})", &LoadingSceneCanvas::forceUpdatePanel},
  };
  for (const auto& [launch, panel] : cases) {
    SCOPED_TRACE(launch);
    if (NetHandler* earlier = NetHandler::instance())
      platform::Destroy(&earlier->gameObject());  // the next start of the game
    runtime_.engine().LoadScene("Loading");
    runtime_.RunFrame();
    // Clears the account and both save files of the round before, so that ReturningPlayer builds
    // the same starting state for each answer.
    PlayerPrefs::DeleteAll();
    platform::DeleteFile(OfflineSaveSystem::SavePath);
    platform::DeleteFile(OfflineSaveSystem::BackupPath);
    ReturningPlayer();
    LoadingSceneCanvas* screen = OpenScene();
    ASSERT_TRUE(Answer("api/launch", 200, launch));
    EXPECT_TRUE(Active(screen->*panel));
    EXPECT_EQ(Active(screen->maintenance) + Active(screen->forceUpdatePanel), 1) << "only one";
    runtime_.RunSeconds(2.1f);
    EXPECT_EQ(SceneName(), "Main Menu") << "a valid file goes on to the menu";
  }
}

// The open offer holds back the configuration request. When the full bar takes the screen away,
// nobody can press its button any more, so the client must continue by itself: one request goes
// out and the offer is no longer pending.
TEST_F(LoadingSceneTest, AnUpdateOfferLeftOpenGoesOnWhenTheScreenLeaves) {
  ReturningPlayer();
  LoadingSceneCanvas* screen = OpenScene();
  ASSERT_TRUE(Answer("api/launch", 200,
                     R"({"maintenance":false,"outdated":false,"httpTimeout":2000,)"
                     R"("httpRetryLimit":1,"currentVersion":99})"));
  EXPECT_TRUE(Active(screen->newUpdatePanel));
  EXPECT_EQ(Sent("api/configs", platform::HttpMethod::Get), 0u) << "waiting for the player";
  runtime_.RunSeconds(2.1f);
  ASSERT_EQ(SceneName(), "Main Menu");
  runtime_.RunFrame();
  EXPECT_EQ(Sent("api/configs", platform::HttpMethod::Get), 1u);
  EXPECT_FALSE(NetHandler::instance()->updateOfferPending());
}

// Without a save file the full bar is not enough to leave, so the player stays at the offer until
// OK is pressed. The button and the direct call that follows it stand for a double press, and both
// together may send just one configuration request.
TEST_F(LoadingSceneTest, OkOnTheOfferAsksForTheConfigurationOnce) {
  PlayerPrefs::SetString(PrefsKeys::FirstEnter, "01/02/2024 10:00:00");  // legacy: no file
  PlayerPrefs::SetString(PrefsKeys::Token, "t");
  PlayerPrefs::SetInt(PrefsKeys::ChangeServer, 1);
  LoadingSceneCanvas* screen = OpenScene();
  ASSERT_TRUE(Answer("api/launch", 200,
                     R"({"maintenance":false,"outdated":false,"httpTimeout":2000,)"
                     R"("httpRetryLimit":1,"currentVersion":99})"));
  runtime_.RunSeconds(2.1f);
  ASSERT_EQ(SceneName(), "Loading") << "no file: the offer holds the player";
  EXPECT_EQ(Sent("api/configs", platform::HttpMethod::Get), 0u);
  screen->Okbtn.Get()->Click();
  NetHandler::instance()->ContinueAfterUpdateOffer();  // a second press
  runtime_.RunFrame();
  EXPECT_FALSE(Active(screen->newUpdatePanel));
  EXPECT_EQ(Sent("api/configs", platform::HttpMethod::Get), 1u);
}

TEST_F(LoadingSceneTest, TheNetworkPanelRetriesTheConnection) {
  PlayerPrefs::SetString(PrefsKeys::FirstEnter, "01/02/2024 10:00:00");  // legacy: no file
  // Held in an optional so that the connection can come back in the middle of the test by
  // resetting it.
  std::optional<platform::ScopedNetworkReachability> offline;
  offline.emplace(platform::NetworkReachability::NotReachable);
  LoadingSceneCanvas* screen = OpenScene();
  ASSERT_TRUE(Active(screen->networkPanel));
  EXPECT_TRUE(fake_.requests().empty());

  offline.reset();
  screen->retryBtn.Get()->Click();
  runtime_.RunFrame();
  EXPECT_FALSE(Active(screen->networkPanel));
  EXPECT_EQ(Sent("api/launch", platform::HttpMethod::Post), 1u);
  // A failed retry shows the panel again, ready for the next one.
  ASSERT_TRUE(Answer("api/launch", 503, ""));
  runtime_.RunFrame();
  EXPECT_TRUE(Active(screen->networkPanel));
  screen->retryBtn.Get()->Click();
  runtime_.RunFrame();
  // The count is cumulative: one launch request from the first retry and one from this second
  // press.
  EXPECT_EQ(Sent("api/launch", platform::HttpMethod::Post), 2u);
}

TEST_F(LoadingSceneTest, PageButtonsOpenOnlyWebAddresses) {
  RecordingPages pages;
  ScopedService<PageOpener> usePages{&PageOpener::Current(), &pages};
  LoadingSceneCanvas* screen = OpenScreen(2.0f);
  // The panels start hidden; they are shown first, as they would be when a player can reach their
  // buttons.
  for (const auto* panel : {&screen->forceUpdatePanel, &screen->newUpdatePanel, &screen->banPanel})
    panel->Get()->SetActive(true);
  struct Case {
    std::optional<std::string> stored;
    bool opened;
  };
  // Both http and https pass this filter. Another scheme, an address with a space, an empty value
  // and a missing key open nothing.
  const Case cases[] = {
      {std::string("https://store.example/kestrel"), true},
      {std::string("http://127.0.0.1:8787/dev/update/bazaar"), true},
      {std::string("javascript:alert(1)"), false},
      {std::string("https://store.example/a b"), false},
      {std::string(""), false},
      {std::nullopt, false},
  };
  for (const Case& c : cases) {
    pages.opened.clear();
    // Deleting first keeps the address of the previous case from surviving into the case that
    // stores none.
    PlayerPrefs::DeleteKey(PrefsKeys::updateUrl);
    if (c.stored)
      PlayerPrefs::SetString(PrefsKeys::updateUrl, *c.stored);
    screen->forceUpdateBtn.Get()->Click();
    screen->updateBtn.Get()->Click();
    const std::string stored = c.stored.value_or("(absent)");
    // Both update buttons read the same preference, so a valid address is opened twice, once for
    // each click.
    EXPECT_EQ(pages.opened.size(), c.opened ? 2u : 0u) << stored;
  }
  pages.opened.clear();
  screen->support.Get()->Click();
  ASSERT_EQ(pages.opened.size(), 1u);
  // The support address comes from the settings: the page opens although the last case left no
  // update address stored.
  EXPECT_EQ(pages.opened[0], BackendSettings::Current().supportChatUrl);
}

// ---- the waiting overlay and the connectivity watcher --------------------------------------

TEST_F(LoadingSceneTest, TheWaitingOverlayHidesItselfAfterTenSeconds) {
  GameObject* overlay = platform::CreateObject("Overlay");
  overlay->AddComponent<Loading>();
  // 9.9 and then 0.2 seconds put the two checks on either side of the 10 second limit, at 9.9 and
  // 10.1. After the overlay is shown again, the same pair would fail if the old time were still
  // counted.
  runtime_.RunSeconds(9.9f);
  EXPECT_TRUE(overlay->activeSelf());
  runtime_.RunSeconds(0.2f);
  EXPECT_FALSE(overlay->activeSelf());
  // Shown again, it counts ten seconds afresh.
  overlay->SetActive(true);
  runtime_.RunSeconds(9.9f);
  EXPECT_TRUE(overlay->activeSelf());
  runtime_.RunSeconds(0.2f);
  EXPECT_FALSE(overlay->activeSelf());
}

// A backend that is always online and ignores everything but time checks, which it counts.
// CheckTime calls back before it returns, and an empty callback is allowed.
struct CountingBackend : BackendClient {
  int timeChecks = 0;
  bool HasInternet() const override { return true; }
  bool CanUseOnlineServices() const override { return true; }
  void UpdateCurrency() override {}
  void updateuserinfo() override {}
  void UpdateMissions(int32_t) override {}
  void SendScore(int32_t) override {}
  void SetDailyReward() override {}
  void QualitySettinf() override {}
  void CheckTime(std::function<void()> onComplete) override {
    ++timeChecks;
    if (onComplete)
      onComplete();
  }
  void GetLeaderBoard() override {}
  std::vector<Product>& Products() override { return products; }
  std::vector<strik>& striks() override { return series; }
  std::vector<Product> products;
  std::vector<strik> series;
};

TEST_F(LoadingSceneTest, TheWatcherHidesTheMenusPanelAndRereadsTheTimeAfterALoss) {
  CountingBackend backend;
  ScopedService<BackendClient> useBackend{&GameServices::Current().backend, &backend};
  runtime_.engine().LoadScene("Main Menu");
  runtime_.RunFrame();
  GameObject* canvas = platform::CreateObject("MenuCanvas");
  // Nothing hands this panel to the watcher, so it has to be found through the scene; it is
  // created before the watcher's first frame.
  GameObject* panel = platform::CreateObject("NetworkPanel", &canvas->transform());
  panel->SetActive(false);
  std::optional<platform::ScopedNetworkReachability> offline;
  offline.emplace(platform::NetworkReachability::NotReachable);
  auto* watcher = platform::CreateObject("Watcher")->AddComponent<CheckInternetConnection>();
  runtime_.RunFrame();
  EXPECT_FALSE(watcher->connected);
  watcher->ShowPanel();
  EXPECT_TRUE(panel->activeSelf()) << "no valid file: the player is told";
  runtime_.RunFrames(3);
  EXPECT_EQ(backend.timeChecks, 0);

  offline.reset();
  // Three connected frames must give one time check, not three: the watcher acts on the change
  // from lost to connected, not on the connected state.
  runtime_.RunFrames(3);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(watcher->connected);
  EXPECT_EQ(backend.timeChecks, 1) << "once per reconnection";

  // With a valid file the panel is not shown; in test mode the watcher does nothing.
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(nullptr));
  watcher->ShowPanel();
  EXPECT_FALSE(panel->activeSelf());
  // In test mode a further loss and return pass unnoticed: the count stays at 1 and connected
  // keeps its earlier value.
  game_->test = true;
  offline.emplace(platform::NetworkReachability::NotReachable);
  runtime_.RunFrames(2);
  offline.reset();
  runtime_.RunFrames(2);
  EXPECT_EQ(backend.timeChecks, 1);
  EXPECT_TRUE(watcher->connected);
}

TEST(ConfirmingPageOpener, PagesWaitForThePlayerAndOnlyHttpsIsOffered) {
  platform::SetLogEcho(false);
  // This test has no fixture, so it brings its own engine and must switch the log echo back on
  // itself at the end.
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::PageConfirmDialog dialog;
  std::vector<std::string> opened;
  // Replaces the launch of a real browser; the recorded addresses show when a page would have been
  // opened.
  dialog.launch = [&](const std::string& a) {
    opened.push_back(a);
    return true;
  };
  {
    // The opener registers itself as the current one for the length of this block and withdraws at
    // its end. The dialog is declared outside, so it outlives the opener that refers to it.
    ConfirmingPageOpener opener{dialog};
    EXPECT_EQ(PageOpener::Current(), &opener);
    // Handed on by the game's filter but refused by the dialog: never shown, never opened.
    OpenWebPage("http://kestrel.invalid/update", "update page");
    EXPECT_FALSE(dialog.showing());
    // True means that the page was offered, not opened: the list stays empty until Confirm is
    // called.
    EXPECT_TRUE(OpenWebPage("https://kestrel.invalid/update", "update page"));
    EXPECT_TRUE(dialog.showing());
    EXPECT_TRUE(opened.empty());
    dialog.Confirm();
    EXPECT_EQ(opened, std::vector<std::string>{"https://kestrel.invalid/update"});
  }
  EXPECT_EQ(PageOpener::Current(), nullptr);
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel::testing
