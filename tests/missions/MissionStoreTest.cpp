/*
 * Checks how a level's mission list moves between stored text and memory: as JSON, in the older
 * comma-and-semicolon form, and from the old form to the new. PlayerPrefs holds one record per
 * level, with the level number as its key. The parsing tests work on plain strings, while the
 * migration and loading tests store records first, run the call and then look at the records, the
 * authored missions and the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "missions/MissionStore.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"

namespace kestrel {
namespace {

using platform::PlayerPrefs;

// The store's functions are handed vectors of this test-local type, so they must be templates that
// reach its members by name. Renaming a member they use stops the test from compiling.
struct Mission {  // the shape of an authored level mission
  std::string id;
  int value = 0;
  bool active = false;
  bool claimed = false;
  int32_t currentValue = 0;
};

// The folder member is built before SetUp runs and destroyed after TearDown, so DeleteAll acts
// inside the temporary folder. Log echo is switched back on because that setting outlives the
// fixture.
class MissionStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetLogEcho(false);
    PlayerPrefs::DeleteAll();
  }
  void TearDown() override { platform::SetLogEcho(true); }
  platform::ScopedTempDataFolder folder;
};

TEST_F(MissionStoreTest, JsonRecordRoundTripsInMemberOrder) {
  MissionList list{{{"M02", true, false, 14}, {"M07", true, false, 3}}};
  const std::string text = MissionListToJson(list);
  // find gives the first hit, so these checks compare key positions within the first entry.
  EXPECT_LT(text.find("\"id\""), text.find("\"active\""));
  EXPECT_LT(text.find("\"active\""), text.find("\"claimed\""));
  EXPECT_LT(text.find("\"claimed\""), text.find("\"currentValue\""));
  EXPECT_NE(text.find('\n'), std::string::npos) << "written indented";
  auto back = ParseMissionListJson(text);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, list);
  // Any whitespace, and values as strings, are read.
  auto compact = ParseMissionListJson(
      R"({"missions":[{"id":"M02","active":"True","claimed":false,"currentValue":"14"}]})");
  ASSERT_TRUE(compact.ok());
  EXPECT_EQ(compact->missions[0], (MissionData{"M02", true, false, 14}));
}

TEST_F(MissionStoreTest, JsonErrorsNameTheEntry) {
  EXPECT_FALSE(ParseMissionListJson("not json").ok());
  EXPECT_FALSE(ParseMissionListJson("[1,2]").ok());
  // The index in the message counts from zero, so the second entry is missions[1]. The number 7 is
  // not taken as a truth value.
  auto bad = ParseMissionListJson(R"({"missions":[{"id":"M01"},{"id":"M02","active":7}]})");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().message.find("missions[1].active"), std::string::npos)
      << bad.error().message;
  // 99999999999 is above the 32-bit maximum of 2147483647 and must be refused, not cut down to
  // fit.
  auto huge = ParseMissionListJson(R"({"missions":[{"id":"M01","currentValue":99999999999}]})");
  EXPECT_FALSE(huge.ok());
}

TEST_F(MissionStoreTest, OldFormTest) {
  struct Case {
    const char* text;
    bool old;
  };
  // Each accepted row holds both a comma and a semicolon and, after leading blanks, starts with a
  // letter or digit. Each rejected row breaks at least one of these conditions.
  const Case cases[] = {
      {"M01,True,False,40;M02,True,False,12;", true},
      {"  M01,True,False,40;", true},
      {"", false},
      {"   \n", false},
      {R"({"missions":[]})", false},
      {"M01,True,False,40", false},  // no ';'
      {"M01;M02", false},            // no ','
      {";M01,True,False,40;", false},
      {"7,true,false,1;", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOldMissionFormat(c.text), c.old) << c.text;
}

TEST_F(MissionStoreTest, OldFormConversion) {
  platform::LogCapture log;
  EXPECT_EQ(ConvertOldMissionFormat("M01,True,False,40;M02,True,False,12;"),
            (MissionList{{{"M01", true, false, 40}, {"M02", true, false, 12}}}));
  // An entry with three fields is dropped; the next one stays.
  EXPECT_EQ(ConvertOldMissionFormat("M01,True,False;M02,True,False,12;"),
            (MissionList{{{"M02", true, false, 12}}}));
  // Spaces, letter case and empty entries.
  EXPECT_EQ(ConvertOldMissionFormat(" M05 , TRUE , false , 3 ;; ;"),
            (MissionList{{{"M05", true, false, 3}}}));
  // A field that does not parse skips its entry with the game's warning.
  EXPECT_EQ(ConvertOldMissionFormat("M01,yes,False,4;M02,True,False,x;M03,False,True,9"),
            (MissionList{{{"M03", false, true, 9}}}));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                           "Failed to parse mission entry: M01,yes,False,4 | Error: "));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                           "Failed to parse mission entry: M02,True,False,x | Error: "));
}

TEST_F(MissionStoreTest, MigrationRewritesOldRecordsAndLeavesBadOnes) {
  PlayerPrefs::SetString("1", "M01,True,False,40;M02,True,False,12;");
  const std::string json = MissionListToJson({{{"M03", false, true, 5}}});
  PlayerPrefs::SetString("2", json);
  PlayerPrefs::SetString("3", "{broken");
  PlayerPrefs::SetString("4", "");
  PlayerPrefs::SetString("5", "M04,False,False,2;");  // the last level is migrated too
  PlayerPrefs::SetString("6", "M05,False,False,1;");  // beyond the levels: left alone
  platform::LogCapture log;
  // The argument is the last level to migrate, inclusive: record 5 is rewritten and record 6 is
  // not.
  MigrateOldMissionRecords(5);
  EXPECT_TRUE(log.Contains("Old format detected for level 1. Migrating to JSON..."));
  EXPECT_TRUE(log.Contains("Migration completed for level 1"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                           "Failed to parse JSON for level 3. Returning empty list."));
  EXPECT_EQ(ParseMissionListJson(PlayerPrefs::GetString("1")).value(),
            (MissionList{{{"M01", true, false, 40}, {"M02", true, false, 12}}}));
  EXPECT_EQ(PlayerPrefs::GetString("2"), json);
  // Text that cannot be parsed stays as it was, so a failed read does not wipe the player's
  // record.
  EXPECT_EQ(PlayerPrefs::GetString("3"), "{broken");
  EXPECT_EQ(ParseMissionListJson(PlayerPrefs::GetString("5")).value(),
            (MissionList{{{"M04", false, false, 2}}}));
  EXPECT_EQ(PlayerPrefs::GetString("6"), "M05,False,False,1;");
  // The key must keep this exact spelling, because it is the one the migration writes.
  EXPECT_EQ(PlayerPrefs::GetInt("ChangeForamtDone"), 1);
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges()) << "the migrated records were flushed";
}

TEST_F(MissionStoreTest, LoadingAppliesByPositionOverTheCommonLength) {
  // The trailing blank in the second id shows later whether the stored id "M02" has replaced the
  // authored one.
  std::vector<Mission> authored = {{"M01", 50}, {"M02 ", 20}};
  // Absent and empty records keep the authored values.
  LoadStoredMissions(1, authored);
  PlayerPrefs::SetString("1", "");
  LoadStoredMissions(1, authored);
  EXPECT_EQ(authored[1].id, "M02 ");
  EXPECT_FALSE(authored[0].active);
  // A longer stored list fills only the authored entries.
  StoreMissions(1, {{{"M01", true, false, 40}, {"M02", false, true, 12}, {"M09", true, true, 1}}});
  LoadStoredMissions(1, authored);
  ASSERT_EQ(authored.size(), 2u);
  EXPECT_EQ(authored[0].currentValue, 40);
  EXPECT_TRUE(authored[0].active);
  EXPECT_EQ(authored[1].id, "M02");
  EXPECT_TRUE(authored[1].claimed);
  EXPECT_EQ(authored[1].value, 20) << "the target is authored, never stored";
  // A record that is not JSON leaves the authored values.
  std::vector<Mission> fresh = {{"M01", 50}};
  // Loading does not convert the old form itself, so the count stays 0 instead of becoming 40.
  // Migration has to run before loading.
  PlayerPrefs::SetString("1", "M01,True,False,40;");
  platform::LogCapture log;
  LoadStoredMissions(1, fresh);
  EXPECT_EQ(fresh[0].currentValue, 0);
  EXPECT_TRUE(log.Contains("Failed to parse JSON for level 1. Returning empty list."));
}

TEST_F(MissionStoreTest, FirstThreeUnclaimedAreActive) {
  std::vector<Mission> m(6);
  m[0].claimed = true;
  m[2].claimed = true;
  m[5].active = true;
  // Positions 0 and 2 are claimed, so the first three unclaimed are 1, 3 and 4. Position 5 was
  // active beforehand and must be switched off.
  ChooseActiveMissions(m);
  std::vector<bool> active;
  for (const Mission& x : m) active.push_back(x.active);
  EXPECT_EQ(active, (std::vector<bool>{false, true, false, true, true, false}));
}

}  // namespace
}  // namespace kestrel
