/*
 * Checks how kills and level progress become mission counters, how those counters reach the
 * level's mission record and the store, and how a finished mission is claimed. The handler tests
 * put a record into the shared manager, set counters directly or through RegisterKill, then let a
 * direct update or a level outcome carry them over. The board tests work on a plain list of
 * missions and follow it through preparing, claiming and loading again. Both fixtures build the
 * same combat scene before each test.
 */
#include "missions/MissionHandler.h"

#include <gtest/gtest.h>

#include "missions/MissionBoard.h"
#include "missions/MissionStore.h"
#include "tests/weapons/CombatFixture.h"

namespace kestrel::testing {
namespace {

class MissionHandlerTest : public CombatFixture {
 protected:
  void SetUp() override { Build(); }

  // A level record for the current level with the given missions.
  LevelDetaile& Level(std::vector<std::string> ids) {
    auto record = std::make_shared<LevelDetaile>();
    record->level = manager->currentlevel;
    for (const std::string& id : ids) {
      LevelMission m;
      m.id = id;
      m.value = 100;
      m.active = true;
      record->LevelMissions.push_back(m);
    }
    // The list is made exactly currentlevel long, with null in every slot but the last, so the
    // record of level 5 sits at index 4.
    manager->levels.assign(static_cast<size_t>(manager->currentlevel), nullptr);
    manager->levels.back() = record;
    // The manager shares ownership of the record, so the reference holds until the list is
    // replaced, for example by another call to Level.
    return *record;
  }

  // A fresh set of counters, as a new fight has.
  void NewFight() {
    platform::Destroy(missionObject);
    // A frame runs between the two objects, so a destruction put off to the end of the frame is
    // done before the new handler exists.
    runtime.RunFrame();
    missionObject = platform::CreateObject("MissionHandler");
    // The fixture's pointer must be moved to the new component; it would otherwise still refer to
    // the destroyed one.
    missions = missionObject->AddComponent<MissionHandler>();
  }
};

TEST_F(MissionHandlerTest, KillsRaiseTheirCounters) {
  struct Case {
    int weapon;
    EnemyType type;
    float hp;
    std::vector<const char*> raised;
  };
  // Each row lists the counters that one kill raises to 1; all others must stay 0. The first two
  // rows differ only in health: a soldier hit by weapon 2 at 100 raises M05, at 60 it does not.
  const Case cases[] = {
      {2, EnemyType::Soldier, 100.0f, {"M02", "M05", "M07", "M09"}},
      {2, EnemyType::Soldier, 60.0f, {"M02", "M07", "M09"}},
      {1, EnemyType::Soldier, 100.0f, {"M02", "M03"}},
      {3, EnemyType::Soldier, 100.0f, {"M02"}},
      {2, EnemyType::Tank01, 99.9f, {"M02", "M07", "M08", "M11", "M20", "M18"}},
      {1, EnemyType::Tank02, 50.0f, {"M02", "M21", "M12", "M18"}},
      {2, EnemyType::Tank04, 50.0f, {"M02", "M07", "M13", "M10", "M15", "M18"}},
      {3, EnemyType::TruckSoldier, 200.0f, {"M02", "M14", "M16", "M18"}},
      {1, EnemyType::TruckSoldier, 20.0f, {"M02", "M18"}},
      {2, EnemyType::TruckFuel, 20.0f, {"M02", "M07", "M17", "M18"}},
      {2, EnemyType::TruckSSMS, 20.0f, {"M02", "M07", "M19", "M18"}},
      {1, EnemyType::HelicopterCarryer, 20.0f, {"M02", "M22"}},
      {1, EnemyType::Gunship, 20.0f, {"M02", "M22"}},
      {1, EnemyType::Boat, 20.0f, {"M02", "M23"}},
      {1, EnemyType::Ship, 20.0f, {"M02", "M24"}},
      {1, EnemyType::Torpidor, 20.0f, {"M02", "M25"}},
      {1, EnemyType::QuadCopter, 20.0f, {"M02", "M26"}},
      {1, EnemyType::Drons, 20.0f, {"M02", "M27"}},
  };
  int shot = 1;
  for (const Case& c : cases) {
    // A new handler for each row keeps the counts at 0 or 1; otherwise M02, which every row
    // raises, would add up.
    NewFight();
    missions->RegisterKill(c.weapon, c.type, c.hp, "B" + std::to_string(shot++));
    // The loop starts at M02 because M01 follows level progress and not kills.
    for (int i = 2; i <= 27; ++i) {
      // Room for the letter, two digits and the terminator, which is exactly what M02 to M27 need.
      char id[4];
      std::snprintf(id, sizeof id, "M%02d", i);
      // The string_view makes this a comparison of text; two plain char pointers would be compared
      // by address.
      const bool expected = std::find_if(c.raised.begin(), c.raised.end(), [&](const char* r) {
                              return std::string_view(r) == id;
                            }) != c.raised.end();
      EXPECT_EQ(missions->Get(id), expected ? 1 : 0)
          << EnemyTypeName(c.type) << " weapon " << c.weapon << " hp " << c.hp << ": " << id;
    }
  }
}

TEST_F(MissionHandlerTest, M01FollowsProgressAndUnknownIdsWarn) {
  level->progressPercent = 42.9f;
  missions->RegisterKill(1, EnemyType::Soldier, 10.0f, "B1");
  // 42.9 gives 42: the fraction is dropped, not rounded.
  EXPECT_EQ(missions->M01, 42);
  platform::LogCapture log;
  EXPECT_EQ(missions->Get("M99"), 0);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Mission ID not found: M99"));
  missions->Set("X1", 3);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Invalid mission ID: X1"));
  missions->Set("M10", 3);
  EXPECT_EQ(missions->M10, 3);
}

TEST_F(MissionHandlerTest, ValuesAccumulateOverPlaysExceptLastPlayOnes) {
  // The id with a trailing space must still receive the M02 counter, and is stored with its space.
  LevelDetaile& record = Level({"M01", "M02 ", "M06", "M07"});
  record.LevelMissions[3].active = false;  // an inactive mission keeps its value
  record.LevelMissions[3].currentValue = 5;
  missions->M01 = 40;
  missions->M02 = 10;
  missions->M06 = 90;
  missions->M07 = 3;
  missions->UpdateActiveMissionValues();
  missions->UpdateActiveMissionValues();  // at most once per fight
  // A second update in the same fight that added again would give 20.
  EXPECT_EQ(record.LevelMissions[1].currentValue, 10);
  // The new handler starts from fresh counters while the record stays in the manager, so M02 goes
  // from 10 to 10 + 12 = 22.
  NewFight();
  missions->M01 = 75;
  missions->M02 = 12;
  missions->M06 = 60;
  missions->UpdateActiveMissionValues();
  EXPECT_EQ(record.LevelMissions[0].currentValue, 75) << "M01 holds the last play";
  EXPECT_EQ(record.LevelMissions[1].currentValue, 22) << "M02 accumulates";
  EXPECT_EQ(record.LevelMissions[2].currentValue, 60) << "M06 holds the last play";
  EXPECT_EQ(record.LevelMissions[3].currentValue, 5);
  // Stored under the level number in the current form, and sent.
  std::optional<MissionList> stored = ReadStoredMissions(manager->currentlevel);
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->missions.size(), 4u);
  EXPECT_EQ(stored->missions[1], (MissionData{"M02 ", true, false, 22}));
  EXPECT_EQ(stored->missions[3], (MissionData{"M07", false, false, 5}));
  // One send for each of the two fights; the repeated update in the first sent nothing.
  EXPECT_EQ(services.Count("NetHandler.UpdateMissions(5)"), 2);
  EXPECT_FALSE(platform::PlayerPrefs::HasUnsavedChanges());
}

TEST_F(MissionHandlerTest, TheOutcomeStoresTheMissionsOnce) {
  LevelDetaile& record = Level({"M06", "M02"});
  missions->M02 = 4;
  level->friendlyCurrentHp = 731.0f;
  level->OpenPanelMissionFailed(true);
  level->OpenPanelMissionComplete();  // too late: the level is over
  EXPECT_EQ(record.LevelMissions[1].currentValue, 4);
  // The failed outcome stored the missions first, so the later completion must not send them
  // again.
  EXPECT_EQ(services.Count("NetHandler.UpdateMissions(5)"), 1);
}

TEST_F(MissionHandlerTest, VictoryStoresTheFriendlyHealthAsM06) {
  LevelDetaile& record = Level({"M06"});
  // 731 becomes 73. The counter has to be set before the missions are stored, since both the
  // record and the store are expected to hold it.
  level->friendlyCurrentHp = 731.0f;
  level->OpenPanelMissionComplete();
  EXPECT_EQ(missions->M06, 73);
  EXPECT_EQ(record.LevelMissions[0].currentValue, 73);
  EXPECT_EQ(ReadStoredMissions(5)->missions[0].currentValue, 73);
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

class MissionBoardTest : public CombatFixture {
 protected:
  void SetUp() override { Build(); }
  std::vector<LevelMission> Missions(int n) {
    std::vector<LevelMission> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      // The fixed "M0" prefix gives two-digit ids only for up to nine missions.
      out[static_cast<size_t>(i)].id = "M0" + std::to_string(i + 1);
      out[static_cast<size_t>(i)].value = 10;
    }
    return out;
  }
};

TEST_F(MissionBoardTest, ClaimPaysOnceAndMovesTheActiveSet) {
  infos->gold = 100;
  std::vector<LevelMission> m = Missions(5);
  // Only the third mission has reached its target of 10, so it is the one that can be claimed.
  m[2].currentValue = 10;
  PrepareMissionBoard(4, m);
  EXPECT_TRUE(m[0].active && m[1].active && m[2].active);
  EXPECT_FALSE(m[3].active);
  EXPECT_TRUE(ClaimMission(4, m, "M03"));
  EXPECT_FALSE(ClaimMission(4, m, "M03")) << "a double tap claims once";
  // One payment of 25 on top of 100; a second payment would show as 150.
  EXPECT_EQ(infos->gold, 125);
  EXPECT_TRUE(m[2].claimed);
  EXPECT_FALSE(m[2].active);
  EXPECT_TRUE(m[3].active) << "the fourth unclaimed mission becomes active";
  // Counted over one preparation and two claim attempts.
  EXPECT_EQ(services.Count("NetHandler.UpdateMissions(4)"), 2);
  // What the board shows next time comes from the store.
  std::vector<LevelMission> again = Missions(5);
  // The new list starts without progress, so the claimed flag and the value 10 can only come from
  // the stored record.
  PrepareMissionBoard(4, again);
  EXPECT_TRUE(again[2].claimed);
  EXPECT_EQ(again[2].currentValue, 10);
  EXPECT_TRUE(again[3].active);
  EXPECT_FALSE(ClaimMission(4, again, "M99"));
  EXPECT_EQ(infos->gold, 125);
}

}  // namespace
}  // namespace kestrel::testing
