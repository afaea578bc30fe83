// The first level's conversation on the desktop front-end, drawn with software OpenGL: the
// portraits and the box are on screen with the line being typed, and the start panel waits.
// CTest runs it under Xvfb.

#include <gtest/gtest.h>

#include <string>

#include "dialogue/DialogueLibrary.h"
#include "dialogue/DialogueManager.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sim/FightSimulation.h"
#include "tests/platform/desktop/ScreenshotSupport.h"

namespace kestrel {
namespace {

glm::vec2 CentreOf(platform::RectTransform& rect) {
  const platform::Rect r = rect.GetScreenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.25f};
}

TEST(DialogueScreenshotTest, FirstLevelOpensWithItsConversation) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder folder;
  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  platform::TweenManager tweens(app->engine());
  FightOptions options;
  options.level = 1;
  options.autopilot = false;
  options.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  options.privateDataFolder = false;
  ASSERT_TRUE(DialogueLibrary::Current().Load(options.contentFolder).empty());
  ASSERT_TRUE(PrepareFight(app->engine(), options).ok());
  for (int i = 0; i < 60 * 3; ++i) app->RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(app->SaveScreenshot("dialogue_screenshot.png").ok());

  auto* manager = platform::FindObjectOfType<DialogueManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->sceneEntered);
  EXPECT_GT(manager->dialogueText->maxVisibleCharacters, 0);
  ASSERT_NE(GameMenuHandler::instance(), nullptr);
  EXPECT_FALSE(GameMenuHandler::instance()->panelStartPause->activeSelf());

  const screen::Picture picture(*app);
  // The authored colours: a blue operator, an orange commander, a dark box.
  const screen::Rgb left = picture.At(CentreOf(*manager->leftCharacter.Get()));
  const screen::Rgb right = picture.At(CentreOf(*manager->rightCharacter.Get()));
  const screen::Rgb box = picture.At(CentreOf(*manager->dialogueBox.Get()));
  EXPECT_GT(left.b, left.r + 40) << left.r << "," << left.g << "," << left.b;
  EXPECT_GT(right.r, right.b + 40) << right.r << "," << right.g << "," << right.b;
  EXPECT_LT(box.r + box.g + box.b, 150) << box.r << "," << box.g << "," << box.b;
  app->engine().Quit();
}

}  // namespace
}  // namespace kestrel
