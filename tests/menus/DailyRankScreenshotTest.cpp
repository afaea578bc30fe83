// The daily reward panel, the profile and the weekly leaderboard as a desktop player sees them,
// with the game started through the composition root against a development server on
// loopback, drawn with software OpenGL. Each screen is saved as a PNG beside the test. CTest
// runs it under Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "apps/game/FrameAction.h"
#include "apps/game/GameRoot.h"
#include "apps/game/HeadlessGame.h"
#include "backend/NetHandler.h"
#include "combat/GameScenes.h"
#include "menus/ButtonLeaderboardelement.h"
#include "menus/DailyReward.h"
#include "menus/LeaderBoard.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/ProfilePanel.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/InputBridge.h"
#include "platform/input/InputInjector.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "state/PrefsKeys.h"
#include "tests/backend/DevServerProcess.h"
#include "tests/platform/desktop/ScreenshotSupport.h"

namespace kestrel {
namespace {

using platform::GameObject;
using platform::Json;

using screen::Inside;

TEST(DailyRankScreenshotTest, DailyPanelProfileAndLeaderboardFromTheDevServer) {
  platform::SetLogEcho(std::getenv("KESTREL_TEST_LOG") != nullptr);
  testing::DevServerProcess server{testing::DevServerProcess::Options{}};
  ASSERT_TRUE(server.ok()) << server.error();
  testing::DevAdmin admin{server.url()};
  // The dev server's own series: a week of prizes, as many as the panel has days.
  // Two other pilots on this week's board.
  for (int score : {1800, 950}) {
    const auto [token, id] = admin.NewPlayer();
    ASSERT_EQ(
        admin.Call("POST", "api/leaderboards/weekly/score", Json{{"score", score}}, token).status,
        200);
  }

  platform::ScopedTempDataFolder folder;
  platform::PlayerPrefs::DeleteAll();
  platform::CurlHttpTransport transport{testing::QuickRetries()};
  GameRootOptions options;
  options.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  options.backendUrl = server.url();
  options.transport = &transport;
  options.loadingBarSeconds = 0.0f;
  {
    // A new player's first run stays offline; the second one signs in and reads the
    // configuration.
    HeadlessGame first(options, 0.02f);
    ASSERT_TRUE(first.Start().ok());
    ASSERT_TRUE(
        first.RunUntil([&] { return first.engine().activeSceneName() == kMainMenuScene; }, 500, 1));
  }
  platform::PlayerPrefs::Reload();

  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  platform::TweenManager tweens(app->engine());
  GameRoot root(options);
  ASSERT_TRUE(root.Start(app->engine()).ok());
  const auto settle = [&](const std::function<bool()>& done, int atLeast = 1) {
    return screen::Settle(*app, transport, done, atLeast);
  };
  ASSERT_TRUE(settle([&] { return app->engine().activeSceneName() == kMainMenuScene; }));
  // A new player starts offline and registers in the background; then the configuration comes.
  ASSERT_TRUE(settle([&] {
    NetHandler* net = NetHandler::instance();
    return transport.pendingCount() == 0 && net != nullptr && net->striks().size() == 7 &&
           !platform::PlayerPrefs::GetString(PrefsKeys::Token).empty();
  }));
  MainMenu* menu = MainMenu::instance();
  ASSERT_NE(menu, nullptr);

  // The daily reward: day 1's claim is open, the later days wait, the chest is covered.
  FrameAction::Queue([&] { menu->OpenDailyRewardPanel(); });
  ASSERT_TRUE(settle([] { return true; }, 30));
  ASSERT_TRUE(app->SaveScreenshot("menu_daily_reward.png").ok());
  {
    GameObject* panel = menu->dailyRewardPanel.Get();
    ASSERT_TRUE(panel != nullptr && panel->activeInHierarchy());
    DailyReward* daily = panel->GetComponent<DailyReward>();
    ASSERT_EQ(daily->rewards.size(), 7u);
    RewardsList* first = daily->rewards[0].Get();
    EXPECT_EQ(first->Textrewards.Get()->text(), "1,000");
    EXPECT_EQ(daily->rewards[5].Get()->Textrewards.Get()->text(), "80");  // day 6 pays gold
    ASSERT_TRUE(first->claim.Get()->activeInHierarchy());
    const screen::Picture picture(*app);
    const auto claim = picture.At(Inside(*first->claim.Get(), 0.05f, 0.5f));
    EXPECT_GT(claim[1], 110);
    EXPECT_LT(claim[0], 100) << "day 1's green claim button";
    const auto cover = picture.At(Inside(*daily->DeActive.Get(), 0.05f, 0.9f));
    EXPECT_LT(cover[0] + cover[1] + cover[2], 200) << "the chest's dark cover";
  }
  FrameAction::Queue([&] { menu->Back(); });
  ASSERT_TRUE(settle([] { return true; }, 10));

  // The profile: the guest's name, no levels yet, the first rank.
  FrameAction::Queue([&] { menu->openProfilePanel(); });
  ASSERT_TRUE(settle([] { return true; }, 30));
  ASSERT_TRUE(app->SaveScreenshot("menu_profile.png").ok());
  {
    GameObject* panel = menu->profilePanel.Get();
    ASSERT_TRUE(panel != nullptr && panel->activeInHierarchy());
    ProfilePanel* profile = panel->GetComponent<ProfilePanel>();
    EXPECT_EQ(profile->levelText.Get()->text(), "0");
    EXPECT_EQ(profile->rankTitle.Get()->text(), profile->rankNames[0]);
    const screen::Picture picture(*app);
    const auto badge = picture.At(Inside(profile->rankImage.Get()->gameObject(), 0.5f, 0.5f));
    EXPECT_GT(badge[0], badge[2]) << "the rank badge is drawn";

    // A new name, typed into the name box as on the desktop, saved with Enter and accepted by
    // the server.
    const auto tap = [&](const GameObject& target) {
      platform::InputInjector::BeginTouch(0, Inside(target, 0.5f, 0.5f));
      app->RunFrame(1.0f / 60.0f);
      platform::InputInjector::EndTouch(0);
      return settle([] { return true; }, 3);
    };
    ASSERT_TRUE(tap(*profile->changeNameBtn.Get()));
    platform::InputField* box = profile->nameInput.Get();
    ASSERT_TRUE(box != nullptr && box->gameObject().activeInHierarchy());
    ASSERT_TRUE(tap(box->gameObject()));
    ASSERT_TRUE(box->isFocused());
    for (size_t i = platform::CodePointCount(box->text()); i > 0; --i) {
      app->input().Key(platform::KeyCode::Backspace, true);
      app->input().Key(platform::KeyCode::Backspace, false);
      ASSERT_TRUE(settle([] { return true; }, 2));
    }
    app->input().Text("\u0639\u0644\u06cc Ali");
    ASSERT_TRUE(settle([] { return true; }, 30));
    ASSERT_TRUE(app->SaveScreenshot("menu_rename.png").ok());
    EXPECT_EQ(box->text(), "\u0639\u0644\u06cc Ali");
    app->input().Key(platform::KeyCode::Return, true);
    app->input().Key(platform::KeyCode::Return, false);
    ASSERT_TRUE(settle(
        [&] {
          return transport.pendingCount() == 0 &&
                 platform::PlayerPrefs::GetString(PrefsKeys::playerName) ==
                     "\u0639\u0644\u06cc Ali";
        },
        3));
    EXPECT_EQ(profile->nameText.Get()->text(), "\u0639\u0644\u06cc Ali");
    EXPECT_TRUE(profile->mainPanel.Get()->activeInHierarchy());
    const std::string token = platform::PlayerPrefs::GetString(PrefsKeys::Token);
    EXPECT_EQ(admin.Call("GET", "api/account", nullptr, token).body.value("name", ""),
              "\u0639\u0644\u06cc Ali");
  }
  FrameAction::Queue([&] { menu->Back(); });
  ASSERT_TRUE(settle([] { return true; }, 10));

  // The weekly board, from the server: the leader's row in gold with its prizes.
  platform::Transform* entry = menu->transform().Find("Leaderboard/LeaderboardButton");
  ASSERT_NE(entry, nullptr);
  bool pressed = false;
  FrameAction::Queue(
      [&] { pressed = menu_ui::Click(platform::Handle<GameObject>(&entry->gameObject())); });
  platform::Transform* boardObject = menu->transform().Find("Leaderboard/LeaderboardPanel");
  ASSERT_NE(boardObject, nullptr);
  LeaderBoard* board = boardObject->gameObject().GetComponent<LeaderBoard>();
  ASSERT_TRUE(settle([&] { return board->rowCount() >= 2 && transport.pendingCount() == 0; }, 5));
  ASSERT_TRUE(pressed);
  ASSERT_TRUE(settle([] { return true; }, 30));
  ASSERT_TRUE(app->SaveScreenshot("menu_leaderboard.png").ok());
  ButtonLeaderboardelement* leader = board->Row(1);
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->Score.Get()->text(), "1800");
  EXPECT_TRUE(leader->prize.Get()->activeInHierarchy());
  EXPECT_NE(board->timer.Get()->text().find("زور"), std::string::npos);
  const screen::Picture picture(*app);
  const auto gold = picture.At(Inside(leader->gameObject(), 0.3f, 0.1f));
  EXPECT_GT(gold[0], 150);
  EXPECT_LT(gold[2], 120) << "the first place's gold row";
  root.Shutdown();
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel
