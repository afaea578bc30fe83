// A fight on the desktop front-end, played by the autopilot and drawn with software OpenGL:
// the picture must show the HUD and the units. CTest runs it under Xvfb.

#include <gtest/gtest.h>

#include <cstdlib>

#include "enemies/Enemy.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "sim/FightSimulation.h"
#include "tests/platform/desktop/ScreenshotSupport.h"

namespace kestrel {
namespace {

using screen::Difference;
using screen::Rgb;

// Inside a round button's face, clear of its caption and its symbol.
Rgb InsideFaceOf(const screen::Picture& picture, platform::GameObject* ui) {
  return picture.At(screen::Inside(*ui, 0.3f, 0.3f));
}

TEST(FightScreenshotTest, ShowsTheHudAndTheUnits) {
  platform::SetLogEcho(false);
  // With privateDataFolder off below, the fight keeps its data in this test's folder, so it has to
  // be set up before PrepareFight.
  platform::ScopedTempDataFolder folder;
  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  // Declared after the app whose engine it uses, so it is destroyed first.
  platform::TweenManager tweens(app->engine());
  FightOptions options;
  options.level = 1;
  options.guns = std::array<int32_t, 3>{5, 3, 2};
  options.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  options.privateDataFolder = false;
  ASSERT_TRUE(PrepareFight(app->engine(), options).ok());
  // 60 * 8 = 480 frames of 1/60 s are eight seconds of game time.
  for (int i = 0; i < 60 * 8; ++i) app->RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(app->SaveScreenshot("fight_screenshot.png").ok());
  // No frame runs after this point, so the positions read from the HUD and the units below still
  // match these pixels.
  const screen::Picture picture(*app);

  GameMenuHandler* hud = GameMenuHandler::instance();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->MainGame.Get()->activeInHierarchy()) << "the autopilot pressed play";
  const Rgb fire = InsideFaceOf(picture, hud->bulletBtn.Get());
  EXPECT_GT(fire.r, 150);
  EXPECT_LT(fire.g, 110) << "the red fire button";
  const platform::Rect bar =
      hud->friendlyHpBar.Get()->GetComponent<platform::RectTransform>()->GetScreenRect();
  // Samples a tenth of the way along the bar at mid-height: a bar at x 20 with width 200 is read
  // at x 40.
  const Rgb health =
      picture.At(static_cast<int>(bar.x + bar.width * 0.1f), static_cast<int>(bar.center().y));
  EXPECT_GT(health.g, 150);
  EXPECT_LT(health.r, 150) << "the green health bar";

  // Units: some unit on screen is drawn over the background around it.
  platform::Camera* cam = platform::Camera::main();
  ASSERT_NE(cam, nullptr);
  int drawn = 0, visible = 0;
  for (Enemy* e : platform::FindObjectsOfType<Enemy>()) {
    // Aims half a unit above the object's position.
    const glm::vec3 s = cam->WorldToScreenPoint(e->transform().position() + glm::vec3(0, 0.5f, 0));
    // A depth of 0 or less is not in front of the camera, and 1280 by 720 are the bounds of the
    // picture.
    if (s.z <= 0.0f || s.x < 0 || s.y < 0 || s.x >= 1280 || s.y >= 720)
      continue;
    ++visible;
    const Rgb around = picture.At(static_cast<int>(s.x) + 25, static_cast<int>(s.y) + 25);
    // Compares a 9 by 9 square, 81 pixels, with one pixel 25 to the side and 25 along the other
    // axis. A single pixel that differs by more than 40 counts the unit as drawn.
    int differing = 0;
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        differing += Difference(picture.At(int(s.x) + dx, int(s.y) + dy), around) > 40 ? 1 : 0;
    drawn += differing > 0 ? 1 : 0;
  }
  // Checked apart from `drawn`, so a camera that looks elsewhere is told from units that are not
  // painted.
  EXPECT_GT(visible, 0) << "the camera looks at the fight";
  EXPECT_GT(drawn, 0) << "and the units are drawn";
}

}  // namespace
}  // namespace kestrel
