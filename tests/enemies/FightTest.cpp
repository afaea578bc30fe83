/*
 * Plays small fights from hand-built level documents on a headless engine and checks how units
 * appear, shoot, die and end the level. The game content is loaded once for the suite, while each
 * test gets its own engine, game manager and recorded services. A test describes waves with Level
 * and Unit, hands the document to Start, which parses it and starts the level, and then steps the
 * clock. Waves create their units over time, so frames must run before Units or UnitsOf can find
 * them. Results are read from LevelHandler, the units and the recorded service calls.
 */
#include <gtest/gtest.h>

#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "enemies/DestroyedObj.h"
#include "enemies/DrivenVehicle.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyBulletHandler.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "state/PrefsKeys.h"
#include "state/RecordingServices.h"
#include "tests/enemies/FightSupport.h"

namespace kestrel {
namespace {

using platform::GameObject;
using platform::Json;
using platform::PlayerPrefs;

// A stand-in for the vehicle and helicopter controllers: it only takes the path.
class FakeDriver : public platform::Component, public DrivenVehicle {
 public:
  // Only the count is kept: the span does not own the handles, so holding on to it past the call
  // could leave it dangling. It stays 0 until a path is handed over.
  size_t points = 0;
  void SetWaypoints(std::span<const platform::Handle<GameObject>> p) override { points = p.size(); }
};

class FightTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::SetLogEcho(false);
    // This runtime lives only for the loading. What is loaded has to outlast it, because each test
    // builds a runtime of its own and does not load the content again.
    platform::HeadlessRuntime runtime;
    test::RegisterEverything();
    const platform::ContentErrors errors = LoadGameContent(test::ContentDir());
    // The message is evaluated only when the assertion fails, so front() is never called on an
    // empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  }
  static void TearDownTestSuite() { platform::SetLogEcho(true); }

  FightTest() {
    // The random source is shared by the whole process, so it is seeded again for each test.
    // Otherwise the draws would depend on which tests ran before.
    platform::Random::Shared().SetSeed(7);
    engine.RegisterScene("Main Menu", [] {});
    platform::Instantiate("GameManager", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    gm = GameManager::instance();
    gm->currentlevel = 3;
    gm->maxLvl = 10;
    // One below currentlevel, so that a test can tell whether playing level 3 has moved the saved
    // progress: after a loss it must still be under 3.
    PlayerPrefs::SetInt(PrefsKeys::Level, 2);
    engine.CreateObject("HPBarCanvas");
  }

  // A small level: friendly at the origin, a short road for the units.
  Json Level(Json waves, int maxD = 60) {
    // Each path is a list of points that units refer to by name. The friendly unit stands at the
    // origin and the paths lead towards it along falling z. Unit relies on the number of points
    // here: "long" has three and the other paths have two.
    Json doc = {{"level", 3},
                {"map", "Ground"},
                {"friendly", {{"template", "Friendly"}, {"position", {0, 0, 0}}}},
                {"balance", {{"setFormula", true}, {"maxD", maxD}, {"faA", 0.02}, {"faB", 0}}},
                {"paths",
                 {{"road", {{0, 0, 20}, {0, 0, 16}}},
                  {"long", {{10, 0, 60}, {8, 0, 40}, {6, 0, 20}}},
                  {"fuel", {{0, 0, 16}, {0, 0, 9}}},
                  {"unload", {{3, 0, 16}, {3, 0, 14}}}}},
                {"enemyWaves", waves}};
    return doc;
  }

  // The map is created before the controller, and one frame runs before the handler is fetched and
  // the level started. A parse error is recorded without stopping, since gtest's fatal assertions
  // cannot be used in a function that returns a value.
  LevelHandler* Start(const Json& doc) {
    platform::ObjectTemplate controller;
    const platform::ContentErrors errors =
        ParseLevelDocument(doc, "test-level.json", "TestLevelHandler", controller);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().ToString());
    platform::Instantiate(*platform::TemplateLibrary::Instance().Find("Ground"));
    platform::Instantiate(controller);
    runtime.RunFrame();
    LevelHandler* level = LevelHandler::instance();
    level->StartLevel();
    return level;
  }

  // The shooting position is the last point of the path, written as path name and zero-based
  // index: "long" gives "long/2" and "road" gives "road/1". A new path in Level with another
  // number of points needs a case here. Follow-up units go in as a nested list, and the key is
  // left out when there are none.
  static Json Unit(const char* obj, float t, const char* path, Json secend = Json()) {
    std::string p(path);
    const char* last = p == "long" ? "/2" : "/1";
    Json item = {{"Obj", obj}, {"StartTime", t}, {"Path", p}, {"StartShootingPostion", p + last}};
    if (!secend.is_null())
      item["Secend"] = secend;
    return item;
  }

  // Dead units can still be in this list, because a killed soldier stays in the scene while it
  // falls. UnitsOf leaves them out by checking killed.
  std::vector<Enemy*> Units() { return engine.FindObjectsOfType<Enemy>(); }
  std::vector<Enemy*> UnitsOf(EnemyType type) {
    std::vector<Enemy*> out;
    for (Enemy* e : Units()) {
      if (e->enemyType == type && !e->killed)
        out.push_back(e);
    }
    return out;
  }

  // Members are destroyed in reverse order, so the runtime and its objects go first, while the
  // services and the data folder still exist. rec must stay above services, which is built from
  // it, and runtime above engine, which refers into it.
  platform::ScopedTempDataFolder data;
  RecordingServices rec;
  ScopedGameServices services{rec.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
  GameManager* gm = nullptr;
};

// The two soldiers are due at 0 and 0.5 s and the tank with the second wave at 1 s, so all three
// are out after 2 s. SetHP takes the damage to subtract, not the new value: 500 - 200 leaves 300,
// a bar filled to 0.6.
TEST_F(FightTest, KillsThroughSetHPWinWithTheSummary) {
  LevelHandler* level = Start(Level(
      Json::array({{{"id", 1},
                    {"time_", 0},
                    {"enemyItems", {Unit("Soldier", 0, "road"), Unit("Soldier", 0.5f, "road")}}},
                   {{"id", 2}, {"time_", 1}, {"enemyItems", {Unit("Tank01", 0, "long")}}}})));
  runtime.RunSeconds(2.0f);
  ASSERT_EQ(Units().size(), 3u);
  Enemy* tank = UnitsOf(EnemyType::Tank01).at(0);
  tank->SetHP(200.0f, true);
  EXPECT_FALSE(tank->killed);
  ASSERT_NE(tank->currentHpbar.Get(), nullptr) << "the first hit brings a health bar";
  EXPECT_NEAR(tank->currentHpbar->fillAmount(), 0.6f, 1e-5f);  // 300 of 500
  // A handle rather than a raw pointer, because the marker is destroyed with the tank and only a
  // handle can be asked afterwards whether its object is gone.
  const platform::Handle<GameObject> arrow = tank->arrow;
  ASSERT_FALSE(arrow.IsGone());
  tank->SetHP(1000.0f, true);
  EXPECT_TRUE(arrow.IsGone()) << "markers go with the unit";
  // UnitsOf returns a copy, so units can be killed while the loop walks over it. The last of these
  // kills ends the level inside SetHP, which is why the results are checked without running
  // another frame.
  for (Enemy* soldier : UnitsOf(EnemyType::Soldier)) soldier->SetHP(1000.0f, true);
  EXPECT_TRUE(level->gameFinished);
  EXPECT_EQ(level->progressPercent, 100.0f);
  EXPECT_EQ(level->enemyDieIcon,
            (std::vector<std::string>{"icon_tank01", "icon_soldier", "icon_soldier"}));
  EXPECT_EQ(level->mainReward, 120);
  EXPECT_EQ(level->reward, 144);
  EXPECT_EQ(level->score, 209);
  ASSERT_EQ(level->lastSummary.entries.size(), 2u);
  EXPECT_EQ(level->lastSummary.soldierCount, 2);
  EXPECT_EQ(level->lastSummary.otherCount, 1);
  EXPECT_EQ(gm->currentlevel, 4);
  EXPECT_TRUE(rec.Contains("NetHandler.SendScore(209)"));
  runtime.RunSeconds(2.1f);
  EXPECT_TRUE(Units().empty()) << "soldiers fall for 2 seconds, vehicles go at once";
  EXPECT_FALSE(engine.FindObjectsOfType<DestroyedObj>().empty()) << "the tank left a wreck";
}

// The second tank is due only at 30 s. It is not out yet, so at(0) can only be the first one, and
// its wave still has a unit to come when the first dies. The two hits add up to 800 against 500
// hit points, and neither the repeated checkDie calls nor the later hit may add a second icon,
// kill or wreck.
TEST_F(FightTest, TwoFatalHitsInOneFrameCountOnce) {
  LevelHandler* level = Start(Level(
      Json::array({{{"id", 1},
                    {"time_", 0},
                    {"enemyItems", {Unit("Tank01", 0, "long"), Unit("Tank01", 30, "long")}}}})));
  runtime.RunFrames(2);
  Enemy* tank = UnitsOf(EnemyType::Tank01).at(0);
  tank->SetHP(400.0f, false);
  tank->SetHP(400.0f, false);
  tank->checkDie();
  tank->checkDie();
  tank->SetHP(10.0f, true);
  EXPECT_EQ(level->enemyDieIcon.size(), 1u);
  EXPECT_EQ(level->enemyWaves[0].killCount, 1);
  EXPECT_EQ(engine.FindObjectsOfType<DestroyedObj>().size(), 1u);
}

// A unit caught by a hit in the frame it appeared, before its Start: the hit stays and its
// starting hit points are still the full ones.
TEST_F(FightTest, AHitBeforeTheUnitsStartIsKept) {
  Start(
      Level(Json::array({{{"id", 1}, {"time_", 0}, {"enemyItems", {Unit("Tank01", 0, "long")}}}})));
  // Steps one frame at a time and stops in the very frame the tank appears. A longer run would let
  // its Start happen first and the case would not be tested. The limit of 100 turns a tank that
  // never comes into a failure instead of an endless loop.
  for (int i = 0; i < 100 && Units().empty(); ++i) runtime.RunFrames(1);
  ASSERT_EQ(Units().size(), 1u);
  Enemy* tank = Units().front();
  tank->SetHP(100.0f, true);
  runtime.RunFrames(1);
  EXPECT_EQ(tank->maxHp, 500.0f);
  EXPECT_EQ(tank->hp, 400.0f);
  ASSERT_NE(tank->currentHpbar.Get(), nullptr);
  EXPECT_NEAR(tank->currentHpbar->fillAmount(), 0.8f, 1e-5f);
}

TEST_F(FightTest, FuelTruckReachingItsAttackPointLosesTheLevel) {
  LevelHandler* level = Start(Level(
      Json::array({{{"id", 1},
                    {"time_", 0},
                    {"enemyItems", {Unit("TruckFuel", 0, "fuel"), Unit("Soldier", 0, "road")}}}})));
  // The limit makes a truck that never arrives fail the test instead of hanging it. The soldier in
  // the same wave is still alive when the level ends, so the one removal counted below is the
  // truck's.
  ASSERT_TRUE(runtime.RunUntil([&] { return level->gameFinished; }, 400));
  EXPECT_LE(level->friendlyCurrentHp, 0.0f);
  EXPECT_TRUE(rec.Contains("Analytics.NewDesignEvent(Games:3:Killed)"));
  EXPECT_EQ(level->enemyWaves[0].killCount, 0);
  EXPECT_EQ(level->enemyWaves[0].removedCount, 1) << "blew itself up: off its wave, not killed";
  EXPECT_TRUE(level->enemyDieIcon.empty());
  EXPECT_TRUE(UnitsOf(EnemyType::TruckFuel).empty());
  EXPECT_FALSE(PlayerPrefs::GetInt(PrefsKeys::Level) >= 3);
}

// The truck is the wave's only counted unit, so the total stays 1 even after two soldiers have got
// out. Killing them adds their icons but leaves killCount at 0 and the wave open. The truck's own
// death then finishes the wave and, as it is the only one, the level.
TEST_F(FightTest, FollowUpUnitsNeverCountForTheirWave) {
  const Json troops = {Unit("Soldier", 0.1f, "unload"), Unit("Soldier", 0.1f, "unload")};
  LevelHandler* level = Start(Level(Json::array(
      {{{"id", 1}, {"time_", 0}, {"enemyItems", {Unit("TruckSoldier", 0, "road", troops)}}}})));
  ASSERT_TRUE(runtime.RunUntil([&] { return UnitsOf(EnemyType::Soldier).size() == 2; }, 400));
  EXPECT_EQ(level->TotalEnemyCount(), 1);
  for (Enemy* soldier : UnitsOf(EnemyType::Soldier)) {
    EXPECT_FALSE(soldier->orginal);
    EXPECT_EQ(soldier->waveId, 1);
    soldier->SetHP(1000.0f, true);
  }
  EXPECT_EQ(level->enemyDieIcon.size(), 2u);
  EXPECT_EQ(level->enemyWaves[0].killCount, 0);
  EXPECT_FALSE(level->enemyWaves[0].finish);
  UnitsOf(EnemyType::TruckSoldier).at(0)->SetHP(1000.0f, true);
  EXPECT_TRUE(level->enemyWaves[0].finish);
  EXPECT_TRUE(level->gameFinished);
}

// The tested values of maxD show three cases: 30 falls back to 100 hit points, 41 and 80 are used
// as they are, and 500 is held at 124.
TEST_F(FightTest, SoldierHitPointsFollowTheLevelReference) {
  const std::pair<int, float> cases[] = {{30, 100.0f}, {41, 41.0f}, {80, 80.0f}, {500, 124.0f}};
  for (auto [maxD, hp] : cases) {
    SCOPED_TRACE(maxD);
    LevelHandler* level = Start(Level(
        Json::array({{{"id", 1}, {"time_", 0}, {"enemyItems", {Unit("Soldier", 0, "road")}}}}),
        maxD));
    runtime.RunFrames(2);
    Enemy* soldier = UnitsOf(EnemyType::Soldier).at(0);
    EXPECT_EQ(soldier->hp, hp);
    EXPECT_EQ(soldier->maxHp, hp);
    // The old level and soldier are destroyed and a frame is run before the next pass, so that
    // instance() and at(0) cannot return the ones left from the previous maxD.
    engine.Destroy(&level->gameObject());
    engine.Destroy(&soldier->gameObject());
    runtime.RunFrame();
  }
}

TEST_F(FightTest, DronesFireLikeGunshipsWhenDrivenAndLikeSoldiersOnFoot) {
  Start(
      Level(Json::array({{{"id", 1},
                          {"time_", 0},
                          {"enemyItems", {Unit("Drons", 0, "road"), Unit("Drons", 0, "road")}}}})));
  runtime.RunFrame();  // both created; their first frame comes next
  std::vector<Enemy*> drones = UnitsOf(EnemyType::Drons);
  ASSERT_EQ(drones.size(), 2u);
  // The driver has to be attached before the drone's first frame, where having one or not decides
  // who moves the unit. With a driver the two road points go to it and activeStaticMove stays
  // false.
  FakeDriver* driver = drones[1]->gameObject().AddComponent<FakeDriver>();
  runtime.RunFrame();
  // The stand-in driver does not move; bring its unit to the shooting point by hand.
  drones[1]->transform().SetPosition({0.0f, 0.0f, 16.5f});
  runtime.RunSeconds(3.0f);
  Enemy* walker = drones[0];
  Enemy* driven = drones[1];
  EXPECT_TRUE(walker->activeStaticMove);
  EXPECT_FALSE(driven->activeStaticMove);
  EXPECT_EQ(driver->points, 2u);
  ASSERT_TRUE(walker->hasStartedShooting);
  ASSERT_TRUE(driven->hasStartedShooting);
  // Soldier fire shoots from the gun itself; gunship fire keeps the authored muzzle.
  EXPECT_EQ(walker->gunStartPos, walker->gunMachine);
  EXPECT_NE(driven->gunStartPos, driven->gunMachine);
  EXPECT_TRUE(walker->IsInvoking("ShootBullet"));
  EXPECT_TRUE(driven->IsInvoking("ShootBullet"));
}

TEST_F(FightTest, SoldiersShootTheFriendlyAndABulletHurtsOnce) {
  LevelHandler* level = Start(Level(
      Json::array({{{"id", 1}, {"time_", 0}, {"enemyItems", {Unit("Soldier", 0, "road")}}}})));
  ASSERT_TRUE(runtime.RunUntil([&] { return level->friendlyCurrentHp < 1000.0f; }, 600))
      << "the soldier walks to its point and its bullets reach the friendly unit";
  // No frame runs from here to the end, so the soldier's own bullets cannot change the health
  // between the two readings. The second contact must do nothing: two counted hits would take 14
  // instead of 7.
  GameObject* bullet =
      platform::Instantiate("EnemyBullet", glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
  auto* handler = bullet->GetComponent<EnemyBulletHandler>();
  handler->damage = 7.0f;
  const float before = level->friendlyCurrentHp;
  auto* body =
      level->friendly->transform().Find("Body")->gameObject().GetComponent<platform::Collider>();
  handler->OnTriggerEnter(*body);
  handler->OnTriggerEnter(*body);
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, before - 7.0f);
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

// The missile starts 60 units out, facing the friendly unit at the origin. Its 3000 damage is
// taken from the full 1000 and the result stays at -2000, so health is not held at zero. The exact
// value also requires that the tank has done no damage by then.
TEST_F(FightTest, SeekingMissileReachingTheFriendlyLosesTheLevel) {
  LevelHandler* level = Start(
      Level(Json::array({{{"id", 1}, {"time_", 0}, {"enemyItems", {Unit("Tank01", 0, "long")}}}})));
  platform::Instantiate("SSMSMissile", glm::vec3(0, 5, 60), platform::LookRotation({0, 0, -1}));
  ASSERT_TRUE(runtime.RunUntil([&] { return level->gameFinished; }, 1000));
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 1000.0f - 3000.0f);
  EXPECT_TRUE(rec.Contains("Analytics.NewDesignEvent(Games:3:Killed)"));
}

}  // namespace
}  // namespace kestrel
