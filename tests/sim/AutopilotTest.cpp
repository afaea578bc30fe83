#include <array>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "hud/GameMenuHandler.h"
#include "platform/base/PlayerPrefs.h"
#include "sim/Autopilot.h"
#include "state/PrefsKeys.h"
#include "tests/weapons/CombatFixture.h"

namespace kestrel::testing {
namespace {

// A unit for the autopilot to weigh: its kind, where it stands (the friendly unit is at the
// origin, the drone camera at (0, 10, -60)) and whether a wall hides it from the guns.
struct Unit {
  EnemyType type;
  glm::vec3 position;
  bool behindWall;
};

struct ChoiceCase {
  const char* name;
  std::vector<Unit> units;
  int expected;  // index into units
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
  *os << c.name;
}

// Full threat = kind weight * (1 + 200 / (distance + 20)); out of the line of fire a fifth.
const ChoiceCase kChoices[] = {
    // Tank03 at 10: 23 full, 4.6 hidden. Fuel truck at 100: 16. Soldier at 30: 5.
    {"the worst unit in sight beats a worse hidden one",
     {{EnemyType::Tank03, {0, 0, -10}, true},
      {EnemyType::TruckFuel, {-100, 0, 0}, false},
      {EnemyType::Soldier, {30, 0, 0}, false}},
     1},
    // The hidden tank's fifth (4.6) still loses to a soldier in sight (5), found after it.
    {"a weak unit in sight beats a hidden one",
     {{EnemyType::Tank03, {0, 0, -10}, true}, {EnemyType::Soldier, {30, 0, 0}, false}},
     1},
    // A fuel truck at the friendly unit: 66 full, 13.2 hidden, still above the soldier's 5.
    {"a hidden unit that is threatening enough is still chosen",
     {{EnemyType::Soldier, {30, 0, 0}, false}, {EnemyType::TruckFuel, {0, 0, -1}, true}},
     1},
    // Two soldiers of equal threat in sight: the first one met.
    {"equal threats go to the first unit",
     {{EnemyType::Soldier, {30, 0, 0}, false},
      {EnemyType::Soldier, {-30, 0, 0}, false},
      {EnemyType::Tank03, {0, 0, -10}, true}},
     0},
};

class AutopilotChoiceTest : public CombatFixture,
                            public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AutopilotChoiceTest, ChoosesTheMostThreateningUnitItCanHit) {
  const ChoiceCase& c = GetParam();
  Build(true);
  Box("Wall", {0, 2, -20}, {8, 12, 1});
  std::vector<Enemy*> units;
  for (const Unit& u : c.units) {
    units.push_back(AddEnemy(u.type, u.position, 100.0f));
    // The test's geometry must say what it claims: the wall hides exactly the hidden ones.
    platform::RaycastHit hit;
    const bool blocked =
        platform::Physics::Linecast(camera->transform().position(), u.position, hit) &&
        hit.collider != nullptr && hit.collider->gameObject().name() == "Wall";
    ASSERT_EQ(blocked, u.behindWall) << c.name;
  }
  level->gameStarted = true;
  Autopilot* pilot = platform::CreateObject("Autopilot")->AddComponent<Autopilot>();
  runtime.RunFrames(2);
  ASSERT_NE(pilot->target(), nullptr) << c.name;
  EXPECT_EQ(pilot->target(), units[static_cast<size_t>(c.expected)]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotChoiceTest, ::testing::ValuesIn(kChoices));

// The autopilot keeps each unit's collider once looked up. When that collider is destroyed and
// another takes its place, the body it measures must be the new one: here the new box sits
// behind the wall, so the unit drops out of the line of fire and a soldier in sight wins.
TEST_F(CombatFixture, AutopilotMeasuresAReplacedColliderAfresh) {
  Build(true);
  Box("Wall", {0, 2, -20}, {8, 12, 1});
  // Tank03 at 18: 18.8 full, 3.8 hidden. Soldier at 8: 8.1, more than 1.5 times the hidden tank.
  Enemy* tank = AddEnemy(EnemyType::Tank03, {15, 0, -10}, 100.0f);
  Enemy* soldier = AddEnemy(EnemyType::Soldier, {8, 0, 0}, 100.0f);
  level->gameStarted = true;
  Autopilot* pilot = platform::CreateObject("Autopilot")->AddComponent<Autopilot>();
  runtime.RunFrames(2);
  ASSERT_EQ(pilot->target(), tank);
  platform::Destroy(tank->GetComponent<platform::BoxCollider>());
  auto* moved = tank->gameObject().AddComponent<platform::BoxCollider>();
  moved->SetCenter({-15, 0, 0});  // world (0, 0, -10): the wall stands between it and the guns
  RunSeconds(0.6f);
  EXPECT_EQ(pilot->target(), soldier);
}

// Which weapons the autopilot reaches for on one unit in plain sight, by what is left.
struct WeaponCase {
  const char* name;
  EnemyType type;
  std::array<int32_t, 3> ammunition;  // small, medium, large
  bool rocket;
  bool heavy;
};

void PrintTo(const WeaponCase& c, std::ostream* os) {
  *os << c.name;
}

const WeaponCase kWeapons[] = {
    {"a soldier is left to the small gun while it lasts",
     EnemyType::Soldier,
     {50, 5, 2},
     false,
     false},
    {"with the small gun empty a soldier gets rockets", EnemyType::Soldier, {0, 5, 0}, true, false},
    {"with the small gun and rockets gone the heavy weapon takes a soldier",
     EnemyType::Soldier,
     {0, 0, 2},
     false,
     true},
    {"a tank gets the heavy weapon even while the small gun lasts",
     EnemyType::Tank03,
     {50, 0, 2},
     false,
     true},
};

class AutopilotWeaponTest : public CombatFixture,
                            public ::testing::WithParamInterface<WeaponCase> {};

TEST_P(AutopilotWeaponTest, UsesWhatIsLeftOnWhatRemains) {
  const WeaponCase& c = GetParam();
  platform::PlayerPrefs::SetInt(PrefsKeys::T02, 1);  // past the tutorial, which hides them
  Build(true);
  AddEnemy(c.type, {0, 0, 0}, 100.0f);
  GameMenuHandler::instance()->ContinueGame();  // the fight's own buttons up
  level->smallGun = c.ammunition[0];
  level->mediumGun = c.ammunition[1];
  level->largeGun = c.ammunition[2];
  platform::CreateObject("Autopilot")->AddComponent<Autopilot>();
  RunSeconds(4.0f);
  EXPECT_EQ(weapons->shots[1] > 0, c.rocket) << c.name;
  EXPECT_EQ(weapons->shots[2] > 0, c.heavy) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, AutopilotWeaponTest, ::testing::ValuesIn(kWeapons));

}  // namespace
}  // namespace kestrel::testing
