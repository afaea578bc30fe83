#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "enemies/SkidmarkSystem.h"
#include "enemies/SoldierSpawnerAndController.h"
#include "enemies/VehicleController.h"
#include "platform/base/Json.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "tests/enemies/EnemyFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

// The shipped unit templates on wheels, in the enemy fixture's scene.
class DrivenUnit : public EnemyFixture {
 protected:
  // Rolling ground in place of the flat one: level along x = 0 (under the friendly unit), up
  // to 1.2 above and below it further out.
  void RollingGround() {
    ground->SetActive(false);
    auto field = std::make_shared<platform::HeightField>();
    field->samplesX = field->samplesZ = 101;
    field->size = glm::vec3(400, 0, 400);
    for (int j = 0; j < 101; ++j) {
      for (int i = 0; i < 101; ++i) {
        const float x = -200.0f + 4.0f * static_cast<float>(i);
        const float z = -200.0f + 4.0f * static_cast<float>(j);
        field->heights.push_back(1.2f * std::sin(x * 0.1f) * std::cos(z * 0.06f));
      }
    }
    terrain = platform::CreateObject("Hills");
    terrain->SetTag("ground");  // the friendly unit's zone removes anything else it meets
    terrain->transform().SetPosition({-200, 0, -200});
    terrain->AddComponent<platform::TerrainCollider>()->SetHeightField(field);
  }
  float Height(float x, float z) const {
    return terrain->GetComponent<platform::TerrainCollider>()->SampleHeight({x, 0, z});
  }

  // A path of the shipped level file, its points set on the ground.
  GameObject* LevelPath(const std::string& file, const std::string& name) {
    std::ifstream in(test::ContentDir() / "levels" / file);
    std::stringstream text;
    text << in.rdbuf();
    const platform::Json doc = platform::Json::parse(text.str());
    std::vector<glm::vec3> points;
    for (const platform::Json& p : doc.at("paths").at(name)) {
      const float x = p[0].get<float>(), z = p[2].get<float>();
      points.push_back({x, terrain != nullptr ? Height(x, z) : 0.0f, z});
    }
    return Path(name, points);
  }

  GameObject* terrain = nullptr;
};

// The tank of the second level drives its road over rolling ground on its wheels, stops on its
// shooting point at the end of the road, holds there with its brakes and shells the friendly
// unit from there.
TEST_F(DrivenUnit, ATemplateTankDrivesALevelRoadOverHillsToItsAttackPointAndStops) {
  Build();
  RollingGround();
  GameObject* road = LevelPath("level02.json", "tankroad");
  AddWave(1, {Item("Tank01", road, 3)});
  runtime.RunFrame();
  Enemy* tank = Spawn(1, 0);
  ASSERT_NE(tank, nullptr);
  auto* driver = tank->GetComponent<VehicleController>();
  ASSERT_NE(driver, nullptr) << "tanks drive";
  runtime.RunFrame();
  EXPECT_FALSE(tank->activeStaticMove);
  EXPECT_TRUE(driver->isNavigating);
  EXPECT_FALSE(tank->GetComponent<platform::Rigidbody>()->isKinematic());

  // Its road is some 125 long, walked at 3 a second.
  const float started = platform::Time::time();
  float lowest = 1e9f;
  ASSERT_TRUE(RunUntil(
      [&] {
        const glm::vec3 p = tank->transform().position();
        lowest = std::min(lowest, p.y - Height(p.x, p.z));
        return tank->hasStartedShooting;
      },
      80.0f));
  const float took = platform::Time::time() - started;
  // The unit's trigger distance and the driver's reach are alike: the brakes may take hold a
  // step after the attack began.
  ASSERT_TRUE(RunUntil([&] { return driver->HasReachedDestination(); }, 1.0f));
  EXPECT_GT(took, 30.0f);
  EXPECT_LT(took, 60.0f);
  EXPECT_GT(lowest, -0.3f) << "it stays on its wheels, never sinks into the hills";
  const glm::vec3 end = road->transform().GetChild(3)->position();
  const glm::vec3 at = tank->transform().position();
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(end.x, end.z)),
            driver->waypointReachDistance + 0.5f);

  RunSeconds(1.0f);
  const glm::vec3 held = tank->transform().position();
  ASSERT_TRUE(RunUntil([&] { return level->friendlyCurrentHp < 1000.0f; }, 6.0f))
      << "its shells reach the friendly unit from where it stopped";
  RunSeconds(2.0f);
  EXPECT_LT(glm::distance(tank->transform().position(), held), 0.15f);
  EXPECT_GT(tank->transform().up().y, 0.95f);
}

// Every driven kind keeps about its walking pace on the flat ground of the maps, so the waves
// arrive when they used to.
TEST_F(DrivenUnit, DrivenKindsKeepTheirWalkingPace) {
  Build();
  const char* kinds[] = {"Tank01",       "Tank02",    "Tank03",   "Tank04",
                         "TruckSoldier", "TruckFuel", "TruckSSMS"};
  std::vector<EnemyItem> items;
  for (int i = 0; i < 7; ++i) {
    const float x = -60.0f + 20.0f * static_cast<float>(i);
    items.push_back(Item(kinds[i], Path(kinds[i], {{x, 0, 150}, {x, 0, 20}}), 1));
  }
  AddWave(1, items);
  runtime.RunFrame();
  std::vector<platform::Handle<Enemy>> units;
  for (size_t i = 0; i < items.size(); ++i) units.emplace_back(Spawn(1, i));
  RunSeconds(20.0f);
  for (size_t i = 0; i < units.size(); ++i) {
    Enemy* u = units[i].Get();
    ASSERT_NE(u, nullptr) << kinds[i];
    ASSERT_NE(u->GetComponent<VehicleController>(), nullptr) << kinds[i];
    const float covered = 150.0f - u->transform().position().z;
    const float walked = u->moveSpeed * 20.0f;
    EXPECT_GT(covered, walked * 0.8f) << kinds[i];
    EXPECT_LT(covered, walked * 1.15f) << kinds[i];
    EXPECT_LT(
        std::fabs(u->transform().position().x - (u->pathPoints[0].Get()->transform().position().x)),
        1.0f)
        << kinds[i] << " keeps to its road";
  }
}

// The avoidance rays see an obstacle put in the way after the vehicle started, but not what it
// would pass through: a trigger zone, or another ground unit (units never collide).
TEST_F(DrivenUnit, OnlyASolidObstacleInTheWaySteersTheVehicleAside) {
  Build();
  GameObject* road = Path("Road", {{0, 0, 80}, {0, 0, 20}});
  GameObject* aside = Path("Aside", {{30, 0, 80}, {30, 0, 70}});
  AddWave(1, {Item("Tank01", road, 1), Item("Soldier", aside, 1)});
  runtime.RunFrame();
  Enemy* tank = Spawn(1, 0);
  Enemy* soldier = Spawn(1, 1);
  auto* driver = tank->GetComponent<VehicleController>();
  RunSeconds(2.0f);
  EXPECT_NEAR(driver->lastInput().steer, 0.0f, 0.05f);
  auto wall = [&](const char* name, bool trigger) {
    GameObject* go = platform::CreateObject(name);
    go->transform().SetPosition({0, 0, tank->transform().position().z - 7.0f});
    auto* box = go->AddComponent<platform::BoxCollider>();
    box->SetSize({2, 3, 1});
    box->SetCenter({0, 1.5f, 0});
    box->SetIsTrigger(trigger);
    return go;
  };
  GameObject* zone = wall("Zone", true);
  soldier->transform().SetPosition({0, 0, tank->transform().position().z - 5.0f});
  runtime.RunFrame();
  EXPECT_NEAR(driver->lastInput().steer, 0.0f, 0.05f) << "a trigger and a unit are no obstacles";
  platform::Destroy(zone);
  wall("Wall", false);
  runtime.RunFrame();
  EXPECT_LT(driver->lastInput().steer, -0.4f) << "the centre ray and both side rays see it";
}

// Each shipped map has a skid-mark system and soldier spawners whose scenery soldiers appear,
// run ahead, blow up and come again, without ever becoming units of the fight.
TEST_F(EnemyFixture, TheMapsHaveSkidMarksAndSceneryRunningSoldiers) {
  for (const char* map : {"MapDesert", "MapValley", "MapHarbor"}) {
    SCOPED_TRACE(map);
    GameObject* root = platform::Instantiate(map, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetComponentInChildren<SkidmarkSystem>(), nullptr);
    const auto spawners = root->GetComponentsInChildren<SoldierSpawnerAndController>();
    ASSERT_GE(spawners.size(), 1u);
    SoldierSpawnerAndController* spawner = spawners.front();
    ASSERT_TRUE(RunUntil([&] { return spawner->isRunning; }, 6.0f));
    GameObject* soldier = spawner->currentSoldier.Get();
    ASSERT_NE(soldier, nullptr);
    const platform::Handle<GameObject> soldierHandle(soldier);
    EXPECT_EQ(soldier->GetComponentInChildren<Enemy>(), nullptr);
    EXPECT_EQ(soldier->GetComponentInChildren<platform::Collider>(), nullptr);
    const glm::vec3 from = soldier->transform().position();
    RunSeconds(1.0f);
    EXPECT_NEAR(glm::distance(soldier->transform().position(), from), spawner->moveSpeed, 0.2f);
    ASSERT_TRUE(RunUntil([&] { return !spawner->isRunning; }, 7.0f));
    EXPECT_NE(spawner->CurrentExplo.Get(), nullptr) << "it blows up";
    RunSeconds(5.5f);
    EXPECT_EQ(soldierHandle.Get(), nullptr) << "and is cleared away";
    platform::Destroy(root);
    runtime.RunFrame();
  }
}

}  // namespace
}  // namespace kestrel::testing
