/*
 * Runs real fights with the game's own content to check how a conversation and the start of a
 * level take turns. The dialogue library is shared by the whole process and is loaded once before
 * the first test. Each session then builds its level, and the start panel or the tutorial must
 * stay hidden until the conversation has left the screen. The last test needs no fight and checks
 * the links from levels to packages directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/LevelRecords.h"
#include "dialogue/DialogueLibrary.h"
#include "dialogue/DialogueManager.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "sim/FightSimulation.h"

namespace kestrel {
namespace {

// Built from the source folder fixed at compile time, so the tests do not depend on the folder
// they are run from.
std::string ContentDir() {
  return std::string(KESTREL_SOURCE_DIR) + "/content";
}

std::string Problems(const platform::ContentErrors& errors) {
  std::string all;
  for (const auto& e : errors) all += e.ToString() + "\n";
  return all;
}

// The game's real content: the first level names its conversation, the second none.
class LevelDialogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::SetLogEcho(false);
    const platform::ContentErrors errors = DialogueLibrary::Current().Load(ContentDir());
    ASSERT_TRUE(errors.empty()) << Problems(errors);
  }
  static void TearDownTestSuite() { platform::SetLogEcho(true); }

  // The session is only set up here. Callers must Begin it before they look for the HUD or the
  // dialogue manager.
  FightSession Session(int level) {
    FightOptions options;
    options.level = level;
    options.autopilot = false;
    options.contentFolder = ContentDir();
    return FightSession(options);
  }
  // Gives null while there is no HUD. It asks for the current instance on every call, so it stays
  // correct after a scene is loaded again.
  static platform::GameObject* StartPanel() {
    GameMenuHandler* hud = GameMenuHandler::instance();
    return hud != nullptr ? hud->panelStartPause.Get() : nullptr;
  }
};

// A few frames let the scene start, and two more seconds bring the first line up. The wait for the
// panel is bounded at 7200 frames, two minutes at 60 a second, so a conversation that never ends
// fails the test instead of hanging it.
TEST_F(LevelDialogueTest, FirstLevelPlaysItsConversationBeforeTheStartPanel) {
  FightSession session = Session(1);
  ASSERT_TRUE(session.Begin().ok());
  platform::HeadlessRuntime& runtime = session.runtime();
  runtime.RunFrames(3);
  ASSERT_NE(StartPanel(), nullptr);
  EXPECT_FALSE(StartPanel()->activeSelf());
  auto* manager = platform::FindObjectOfType<DialogueManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->dialoguePackages.size(), 1u);
  EXPECT_TRUE(manager->leftCharacter->gameObject().activeSelf());
  runtime.RunSeconds(2.0f);
  EXPECT_TRUE(manager->sceneEntered);
  EXPECT_NE(manager->dialogueText->text().find("Operator"), std::string::npos);

  ASSERT_TRUE(runtime.RunUntil([] { return StartPanel()->activeSelf(); }, 60 * 120));
  EXPECT_FALSE(manager->sceneEntered);
  EXPECT_NE(manager->leftCharacter->anchoredPosition, glm::vec2(60, 260));
}

// The very first fight opens on the in-level tutorial instead of the start panel; it waits
// for the conversation in the same way.
TEST_F(LevelDialogueTest, FirstFightsTutorialAlsoWaitsForTheConversation) {
  FightSession session = Session(1);
  ASSERT_TRUE(session.Begin().ok());
  // The key is removed after Begin, when a scene is already running, so the scene is loaded again
  // to make the menu start without it. The HUD pointer is fetched after that load because the
  // earlier instance belonged to the old scene.
  platform::PlayerPrefs::DeleteKey("T02");
  platform::HeadlessRuntime& runtime = session.runtime();
  platform::Engine& engine = runtime.engine();
  engine.LoadScene("LPS");
  runtime.RunFrames(3);
  GameMenuHandler* hud = GameMenuHandler::instance();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->T02.Get(), nullptr);
  EXPECT_FALSE(hud->T02->activeSelf());
  EXPECT_FALSE(StartPanel()->activeSelf());
  ASSERT_TRUE(runtime.RunUntil([hud] { return hud->T02->activeSelf(); }, 60 * 120));
  // The tutorial takes the place of the start panel, so the end of the conversation must not open
  // both.
  EXPECT_FALSE(StartPanel()->activeSelf());
}

// The dialogue manager exists in this level too, so its presence says nothing about whether a
// conversation will play. With none to play, the portrait stays hidden and the panel does not
// wait.
TEST_F(LevelDialogueTest, LevelWithoutAConversationShowsTheStartPanelAtOnce) {
  FightSession session = Session(2);
  ASSERT_TRUE(session.Begin().ok());
  session.runtime().RunFrames(3);
  ASSERT_NE(StartPanel(), nullptr);
  EXPECT_TRUE(StartPanel()->activeSelf());
  auto* manager = platform::FindObjectOfType<DialogueManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_FALSE(manager->leftCharacter->gameObject().activeSelf());
}

// An empty dialogue name is valid and gives no error. The level without one sits in the middle so
// that the reported index, 2, is shown to count all levels passed in and not just those that name
// a package.
TEST_F(LevelDialogueTest, LevelsNamingAMissingPackageAreReported) {
  auto known = std::make_shared<LevelDetaile>();
  known->dialogue = "level01";
  auto missing = std::make_shared<LevelDetaile>();
  missing->dialogue = "level99";
  auto none = std::make_shared<LevelDetaile>();
  const platform::ContentErrors errors =
      DialogueLibrary::Current().CheckLevels({known, none, missing}, "levels.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "levels.json: levels[2].dialogue: no dialogue package \"level99\" (expected in "
            "dialogue/level99.json)");
}

}  // namespace
}  // namespace kestrel
