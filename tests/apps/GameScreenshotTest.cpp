// The game as a desktop player sees it, started through the composition root and drawn with
// software OpenGL: the loading screen, the main menu on its level select, level 1's mission
// board, and the fight that the play button opens. Each
// screen is saved as a PNG beside the test. CTest runs it under Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>

#include "apps/game/FrameAction.h"
#include "apps/game/GameRoot.h"
#include "backend/LoadingSceneCanvas.h"
#include "combat/GameScenes.h"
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

namespace kestrel {
namespace {

// RGB at screen coordinates with the origin bottom-left, as the engine reports them.
struct Picture {
  std::vector<uint8_t> pixels;
  glm::ivec2 size;
  std::array<int, 3> At(int x, int y) const {
    x = std::clamp(x, 0, size.x - 1);
    y = std::clamp(size.y - 1 - y, 0, size.y - 1);
    const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

platform::Rect ScreenRect(platform::GameObject& go) {
  return go.GetComponent<platform::RectTransform>()->GetScreenRect();
}

TEST(GameScreenshotTest, LoadingMenuBoardAndTheFightTheMenuOpens) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder folder;
  platform::PlayerPrefs::DeleteAll();
  platform::DesktopOptions desktop;
  desktop.width = 1280;
  desktop.height = 720;
  desktop.audio = false;
  auto created = platform::DesktopApp::Create(desktop);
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
    const Picture picture{app->ReadPixels(), app->drawableSize()};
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
    const Picture picture{app->ReadPixels(), app->drawableSize()};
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
  // Pressed inside a frame, as the mouse presses them.
  bool pressed = false;
  FrameAction::Queue([&] { pressed = levelSelect->PressLevel(0); });
  frames(1);
  ASSERT_TRUE(pressed);
  frames(30);
  ASSERT_TRUE(app->SaveScreenshot("game_board.png").ok());
  {
    // Level 1's mission board: its tiles drawn over the board's background.
    const Picture picture{app->ReadPixels(), app->drawableSize()};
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
  ASSERT_TRUE(app->SaveScreenshot("game_fight.png").ok());
  GameMenuHandler* hud = GameMenuHandler::instance();
  ASSERT_NE(hud, nullptr);
  const Picture picture{app->ReadPixels(), app->drawableSize()};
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
