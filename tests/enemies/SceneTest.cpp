/*
 * Loads the registered game scenes by name and checks what each one sets up, then plays a whole
 * fight twice to show that it can be repeated. Unlike a test that builds its own level, these go
 * through LoadScene, so the level comes from the loaded content and the game manager's
 * currentlevel. A scene is inspected only after at least one frame has run. The fixture creates no
 * game manager, so each test decides whether one exists before the scene loads.
 */
#include <gtest/gtest.h>

#include "combat/GameScenes.h"
#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/core/HeadlessRuntime.h"
#include "state/RecordingServices.h"
#include "tests/enemies/FightSupport.h"

namespace kestrel {
namespace {

class SceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::SetLogEcho(false);
    platform::HeadlessRuntime runtime;
    test::RegisterEverything();
    const platform::ContentErrors errors = LoadGameContent(test::ContentDir());
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  }
  static void TearDownTestSuite() { platform::SetLogEcho(true); }

  SceneTest() { RegisterGameScenes(engine); }

  platform::ScopedTempDataFolder data;
  RecordingServices rec;
  ScopedGameServices services{rec.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
};

TEST_F(SceneTest, CombatSceneStartsOnItsOwn) {
  // Makes sure that no manager is left from an earlier test. With one already there, the scene
  // would not have to make its own and the test would prove nothing.
  ASSERT_EQ(GameManager::instance(), nullptr);
  engine.LoadScene("LPS");
  runtime.RunFrame();
  LevelHandler* level = LevelHandler::instance();
  ASSERT_NE(level, nullptr);
  GameManager* gm = GameManager::instance();
  ASSERT_NE(gm, nullptr) << "made from the controller's game manager template";
  EXPECT_EQ(gm->currentlevel, 1);
  EXPECT_EQ(gm->LevelCount(), static_cast<int32_t>(LevelContent::Current().levels().size()));
  EXPECT_EQ(gm->maxLvl, gm->LevelCount());
  EXPECT_NE(level->friendly.Get(), nullptr);
  EXPECT_NE(level->hpCanvas.Get(), nullptr);
  EXPECT_NE(platform::Camera::main(), nullptr);
  EXPECT_EQ(level->enemyWaves.size(), 2u);
  EXPECT_GT(level->smallGun, 0);
  level->StartLevel();
  runtime.RunSeconds(1.0f);
  EXPECT_FALSE(engine.FindObjectsOfType<Enemy>().empty());
}

// The level number has to be set before LoadScene, since the scene builds its level from it. Four
// waves, against two for level 1, show that level 10 was built and not the default.
TEST_F(SceneTest, CombatSceneBuildsTheCurrentLevel) {
  platform::Instantiate("GameManager", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  GameManager* gm = GameManager::instance();
  LevelContent::Current().ApplyTo(*gm);
  gm->currentlevel = 10;
  engine.LoadScene("LPS");
  runtime.RunFrame();
  ASSERT_NE(LevelHandler::instance(), nullptr);
  EXPECT_EQ(LevelHandler::instance()->enemyWaves.size(), 4u);
  EXPECT_EQ(gm->currentlevel, 10);
}

TEST_F(SceneTest, LevelPastTheLastIsRefusedWithoutACrash) {
  platform::Instantiate("GameManager", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  GameManager* gm = GameManager::instance();
  LevelContent::Current().ApplyTo(*gm);
  gm->currentlevel = gm->maxLvl + 1;  // after the last level was completed
  // The capture must exist before the scene is loaded, or the error would be missed. With ten
  // levels in the table, the number asked for is 11, and the scene then runs on without a level
  // handler.
  platform::LogCapture log;
  engine.LoadScene("LPS");
  runtime.RunFrames(3);
  EXPECT_EQ(LevelHandler::instance(), nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "No level 11 in the level table"));
}

TEST_F(SceneTest, LoadingMakesTheGameManagerThatTheMainMenuKeeps) {
  engine.LoadScene("Loading");
  runtime.RunFrame();
  ASSERT_NE(GameManager::instance(), nullptr);
  // Leaving is the loading screen's, which comes with the scene's template; without it the
  // scene stays.
  runtime.RunSeconds(2.1f);
  EXPECT_EQ(engine.activeSceneName(), "Loading");
  engine.LoadScene("Main Menu");
  runtime.RunFrame();
  ASSERT_NE(GameManager::instance(), nullptr) << "kept across scene loads";
  EXPECT_EQ(GameManager::instance()->LevelCount(), 10);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The state of a fight after a while: the friendly unit's health and where every unit is.
std::vector<float> PlayLevelFor(int levelNumber, float seconds, uint64_t seed) {
  // The data folder and the engine belong to this call alone, so neither saved progress nor
  // leftover objects can pass from one run to the next. The seed is set before anything is
  // created, so that every draw made while building the level is covered too.
  platform::ScopedTempDataFolder data;
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Random::Shared().SetSeed(seed);
  RegisterGameScenes(runtime.engine());
  platform::Instantiate("GameManager", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  GameManager* gm = GameManager::instance();
  LevelContent::Current().ApplyTo(*gm);
  gm->currentlevel = levelNumber;
  runtime.engine().LoadScene("LPS");
  runtime.RunFrame();
  LevelHandler* level = LevelHandler::instance();
  level->StartLevel();
  runtime.RunSeconds(seconds);
  // Two values for the fight, then four for each unit still present: with three units the trace
  // has 2 + 3 * 4 = 14 entries. A different number or order of units therefore also makes two
  // traces differ.
  std::vector<float> trace{level->friendlyCurrentHp, level->timer};
  for (Enemy* e : runtime.engine().FindObjectsOfType<Enemy>()) {
    const glm::vec3 p = e->transform().position();
    trace.insert(trace.end(), {p.x, p.y, p.z, e->hp});
  }
  return trace;
}

TEST(SeededFight, OneSeedReproducesAFight) {
  platform::SetLogEcho(false);
  // This test has no fixture to load the content for it. The levels may already be there from an
  // earlier suite, but when the test runs alone it has to load them itself, in a runtime that is
  // gone before the fights begin.
  if (LevelContent::Current().levels().empty()) {
    platform::HeadlessRuntime loader;
    test::RegisterEverything();
    ASSERT_TRUE(LoadGameContent(test::ContentDir()).empty());
  }
  const std::vector<float> first = PlayLevelFor(2, 70.0f, 99);
  const std::vector<float> second = PlayLevelFor(2, 70.0f, 99);
  platform::SetLogEcho(true);
  // Guards against two empty fights passing as equal: more than two entries means that at least
  // one unit is present.
  ASSERT_GT(first.size(), 2u) << "units are on the field";
  EXPECT_LT(first[0], 1000.0f) << "and have hurt the friendly unit";
  // Compared exactly, with no tolerance. A single extra random draw or a different order of
  // updates during the 70 s can show up here.
  EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace kestrel
