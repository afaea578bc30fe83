// The game as a desktop player sees it, started through the composition root and drawn with
// software OpenGL: the loading screen, the main menu on its level select, level 1's mission
// board, and the fight that the play button opens. Each
// screen is saved as a PNG beside the test. CTest runs it under Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "apps/game/FrameAction.h"
#include "apps/game/GameRoot.h"
#include "backend/LoadingSceneCanvas.h"
#include "combat/GameScenes.h"
#include "dialogue/DialogueManager.h"
#include "hud/GameMenuHandler.h"
#include "menus/BtnLvl.h"
#include "menus/GoalTile.h"
#include "menus/HomeItems.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/net/FakeHttpTransport.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "state/PrefsKeys.h"
#include "tests/platform/desktop/ScreenshotSupport.h"

namespace kestrel {
namespace {

using screen::Difference;
using screen::Picture;
using screen::ScreenRect;

TEST(GameScreenshotTest, LoadingMenuBoardAndTheFightTheMenuOpens) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder folder;
  platform::PlayerPrefs::DeleteAll();
  // The menu's level previews are models: without the content's models every level would
  // show the same stand-in shape.
  ::setenv("KESTREL_CONTENT_DIR", (std::string(KESTREL_SOURCE_DIR) + "/content").c_str(), 1);
  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  platform::TweenManager tweens(app->engine());
  platform::FakeHttpTransport transport;
  GameRootOptions options;
  options.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  options.backendUrl = "http://127.0.0.1:1/";
  options.transport = &transport;
  GameRoot root(options);
  ASSERT_TRUE(root.Start(app->engine()).ok());
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(1.0f / 60.0f);
  };

  frames(10);
  EXPECT_EQ(app->engine().activeSceneName(), kLoadingScene);
  ASSERT_TRUE(app->SaveScreenshot("game_loading.png").ok());
  {
    // The bar has begun to fill from its left end.
    LoadingSceneCanvas* loading = LoadingSceneCanvas::instance();
    ASSERT_NE(loading, nullptr);
    const Picture picture(*app);
    const platform::Rect bar = loading->fillImage.Get()
                                   ->gameObject()
                                   .GetComponent<platform::RectTransform>()
                                   ->GetScreenRect();
    const auto filled = picture.At(static_cast<int>(bar.x + 4), static_cast<int>(bar.center().y));
    const auto empty =
        picture.At(static_cast<int>(bar.x + bar.width * 0.9f), static_cast<int>(bar.center().y));
    EXPECT_GT(filled[0], 180);
    EXPECT_GT(filled[1], 120);
    EXPECT_LT(filled[2], 100) << "the yellow part of the bar";
    EXPECT_LT(empty[0], 120) << "the part still to fill";
  }

  for (int i = 0; i < 60 * 10 && app->engine().activeSceneName() != kMainMenuScene; ++i) frames(1);
  ASSERT_EQ(app->engine().activeSceneName(), kMainMenuScene);
  frames(30);
  ASSERT_TRUE(app->SaveScreenshot("game_menu.png").ok());
  HomeItems* levelSelect = HomeItems::instance();
  ASSERT_NE(levelSelect, nullptr);
  {
    // The menu opens on the level select: level 1's gold button and the green play button.
    const Picture picture(*app);
    ASSERT_NE(levelSelect->LevelButton(0), nullptr);
    const platform::Rect first = ScreenRect(levelSelect->LevelButton(0)->gameObject());
    const auto gold = picture.At(static_cast<int>(first.x + first.width * 0.1f),
                                 static_cast<int>(first.y + first.height * 0.5f));
    EXPECT_GT(gold[0], 120);
    EXPECT_LT(gold[2], 110) << "level 1's button is the current one";
    const platform::Rect play = ScreenRect(*levelSelect->playBtn.Get());
    const auto green = picture.At(static_cast<int>(play.x + play.width * 0.05f),
                                  static_cast<int>(play.y + play.height * 0.5f));
    EXPECT_GT(green[1], 110);
    EXPECT_LT(green[0], 100) << "the green play button";
  }
  {
    // The level's preview model in the background's window beside the board: level 1's is
    // drawn at the window's centre, and level 2's looks different there.
    ASSERT_NE(levelSelect->previewCover.Get(), nullptr);
    EXPECT_FALSE(levelSelect->previewCover.Get()->activeSelf());
    ASSERT_NE(levelSelect->currentPreview.Get(), nullptr);
    const platform::Rect window = ScreenRect(*levelSelect->previewCover.Get());
    const Picture first(*app);
    const auto model = first.At(window.center());
    const auto frame =
        first.At(static_cast<int>(window.x - 20), static_cast<int>(window.center().y));
    EXPECT_GT(Difference(model, frame), 60) << "the model is drawn, not the background";
    FrameAction::Queue([&] { levelSelect->ShowPreview(1); });
    frames(2);
    ASSERT_TRUE(app->SaveScreenshot("game_menu_preview2.png").ok());
    const Picture second(*app);
    // Levels on the same kind of map share its ground, so one point may fall on it in both.
    int most = 0;
    for (int i = 1; i < 12; ++i) {
      for (int j = 1; j < 6; ++j) {
        const glm::vec2 p(window.x + window.width * i / 12.0f, window.y + window.height * j / 6.0f);
        most = std::max(most, Difference(first.At(p), second.At(p)));
      }
    }
    EXPECT_GT(most, 60) << "level 2's own model";
    FrameAction::Queue([&] { levelSelect->ShowPreview(0); });
    frames(2);
  }
  // Pressed inside a frame, as the mouse presses them.
  bool pressed = false;
  FrameAction::Queue([&] { pressed = levelSelect->PressLevel(0); });
  frames(1);
  ASSERT_TRUE(pressed);
  frames(30);
  ASSERT_TRUE(app->SaveScreenshot("game_board.png").ok());
  {
    // Level 1's mission board: its tiles drawn over the board's background.
    const Picture picture(*app);
    const std::vector<GoalTile*> tiles = levelSelect->Tiles();
    ASSERT_FALSE(tiles.empty());
    const platform::Rect tile = ScreenRect(tiles.front()->gameObject());
    const auto inside = picture.At(static_cast<int>(tile.x + 3), static_cast<int>(tile.y + 3));
    const auto outside = picture.At(static_cast<int>(tile.x + 3), static_cast<int>(tile.y - 3));
    EXPECT_GT(Difference(inside, outside), 20) << "the first tile is drawn";
  }
  // The board's toggle shows the level's names in its place.
  FrameAction::Queue([&] { levelSelect->OpenGoals(); });
  frames(30);
  ASSERT_TRUE(app->SaveScreenshot("game_level_names.png").ok());
  EXPECT_FALSE(levelSelect->Tiles().front()->gameObject().activeInHierarchy());

  platform::PlayerPrefs::SetInt(PrefsKeys::T02, 1);
  FrameAction::Queue([&] { pressed = levelSelect->PressPlay(); });
  frames(1);
  ASSERT_TRUE(pressed);
  frames(60 * 2);
  ASSERT_EQ(app->engine().activeSceneName(), kCombatScene);
  GameMenuHandler* hud = GameMenuHandler::instance();
  ASSERT_NE(hud, nullptr);
  // Level 1 opens with its conversation; the start panel waits until it has left the screen.
  auto* dialogue = platform::FindObjectOfType<DialogueManager>();
  ASSERT_NE(dialogue, nullptr);
  EXPECT_TRUE(dialogue->sceneEntered);
  EXPECT_FALSE(hud->panelStartPause.Get()->activeInHierarchy());
  FrameAction::Queue([&] { dialogue->ExitScene(); });
  frames(60);
  ASSERT_TRUE(app->SaveScreenshot("game_fight.png").ok());
  const Picture picture(*app);
  // The start panel of level 1 over the map, waiting for its green play button.
  ASSERT_TRUE(hud->panelStartPause.Get()->activeInHierarchy());
  const platform::Rect play =
      hud->playBtn.Get()->GetComponent<platform::RectTransform>()->GetScreenRect();
  const auto green = picture.At(static_cast<int>(play.x + play.width * 0.1f),
                                static_cast<int>(play.y + play.height * 0.2f));
  EXPECT_GT(green[1], 110);
  EXPECT_LT(green[0], 100) << "the green play button is drawn";
  root.Shutdown();
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel
