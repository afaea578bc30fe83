/*
 * Checks how level documents become controller templates and how faulty ones are reported. The
 * fixture registers the unit and a few small templates, and GoodLevel supplies a valid document
 * that tests load as it is or break in a single place. ParseLevelDocument is tested directly for
 * its result and its error lines. LevelContent::Load is then tested on a temporary folder holding
 * a level list and level files, where a bad level must not stop a good one from loading.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "tests/combat/CombatTestSupport.h"

namespace kestrel {
namespace {

using platform::ContentErrors;
using platform::Json;

class LevelContentTest : public ::testing::Test {
 protected:
  LevelContentTest() {
    platform::SetLogEcho(false);
    // Component types are registered before the library document is loaded, because its
    // LevelController entry refers to a component by type name.
    test::RegisterTestUnit();
    test::RegisterUnitTemplate("TSoldier", "soldierIcon", 10, "Soldier");
    auto& library = platform::TemplateLibrary::Instance();
    ContentErrors errors = library.LoadDocument(Json::parse(R"({"templates": [
      {"name": "MapA"},
      {"name": "Prop"},
      {"name": "FriendlyBase", "tag": "Friendly"},
      {"name": "MapWithFriendly", "children": [{"template": "FriendlyBase"}]},
      {"name": "LevelController", "components": [
        {"type": "LevelHandler", "fields": {"hpBarTemplate": "Prop", "enemyArrow": "Prop"}}]}
    ]})"),
                                                "test.json");
    EXPECT_TRUE(errors.empty());
  }
  ~LevelContentTest() override { platform::SetLogEcho(true); }

  // Parses afresh on each call, so a test can edit its copy without touching another's. A shooting
  // point is either a path name with a zero-based index, so "road/2" is the third point of road,
  // or the name of an entry in points, such as "gate". Wave 2 refers to wave 1 through CheckId and
  // carries a follow-up unit in Secend.
  static Json GoodLevel() {
    return Json::parse(R"({
      "level": 1, "map": "MapA",
      "friendly": {"template": "FriendlyBase", "position": [0, 0, 0]},
      "cameraPath": [[0, 20, -30], [10, 20, -30]],
      "balance": {"setFormula": true, "maxD": 100, "faA": 0.02, "faB": 0},
      "paths": {"road": [[0, 0, 50], [0, 0, 30], [0, 0, 10]]},
      "points": {"gate": [0, 0, 5]},
      "enemyWaves": [
        {"id": 1, "time_": 0, "enemyItems": [
          {"Obj": "TSoldier", "StartTime": 0, "Path": "road", "StartShootingPostion": "road/2"}]},
        {"id": 2, "time_": 5, "checkLastWave": true, "CheckId": 1, "enemyItems": [
          {"Obj": "TSoldier", "StartTime": 1, "Path": "road", "StartShootingPostion": "gate",
           "Secend": [{"Obj": "TSoldier", "StartTime": 0.5, "Path": "road",
                       "StartShootingPostion": "road/1"}]}]}
      ]})");
  }

  // Returns the errors as text in the order they were reported; the template that was built is
  // dropped.
  std::vector<std::string> Problems(const Json& doc) {
    platform::ObjectTemplate out;
    std::vector<std::string> lines;
    for (const auto& e : ParseLevelDocument(doc, "levels/level01.json", "Level01Handler", out))
      lines.push_back(e.ToString());
    return lines;
  }

  // As a member it is built before the constructor body runs, so the engine exists by the time
  // templates are registered.
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
};

TEST_F(LevelContentTest, GoodLevelBuildsAControllerWithPathsAndWaves) {
  platform::ObjectTemplate controller;
  ASSERT_TRUE(
      ParseLevelDocument(GoodLevel(), "levels/level01.json", "Level01Handler", controller).empty());
  // Parsing only fills the template. The objects looked up below, such as the path points and the
  // friendly base, exist from this call on.
  platform::GameObject* root = platform::Instantiate(controller);
  LevelHandler* level = root->GetComponent<LevelHandler>();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->setFormula);
  EXPECT_EQ(level->maxD, 100);
  ASSERT_EQ(level->enemyWaves.size(), 2u);
  const EnemyItem& first = level->enemyWaves[0].enemyItems[0];
  ASSERT_NE(first.Path.Get(), nullptr);
  EXPECT_EQ(first.Path->transform().childCount(), 3u);
  // Compares addresses: "road/2" must be the path's own third child, not another object at the
  // same position.
  EXPECT_EQ(first.StartShootingPostion.Get(), &first.Path->transform().GetChild(2)->gameObject());
  const EnemyWave& second = level->enemyWaves[1];
  EXPECT_TRUE(second.checkLastWave);
  EXPECT_EQ(second.CheckId, 1);
  ASSERT_EQ(second.enemyItems[0].Secend.size(), 1u);
  EXPECT_NE(second.enemyItems[0].Secend[0].Path.Get(), nullptr);
  EXPECT_EQ(second.enemyItems[0].StartShootingPostion->name(), "gate");
  ASSERT_NE(level->cameraPath.Get(), nullptr);
  EXPECT_EQ(level->cameraPath->transform().childCount(), 2u);
  // MapA contains no friendly object, so the one found here comes from the level's friendly entry.
  EXPECT_NE(platform::FindWithTag("Friendly"), nullptr);
}

// Each row makes one edit to a valid level and gives the exact line expected. Indexes in the
// messages start at zero, so enemyWaves[1] is the wave with id 2, and "road/3" is out of range
// although road has 3 points. Times are printed as decimals: -2 in the document is reported as
// -2.0.
TEST_F(LevelContentTest, EachProblemIsOneLineWithFileAndPath) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    std::string line;
  };
  const std::string f = "levels/level01.json: ";
  const Case cases[] = {
      {"unknown template", [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["Obj"] = "Ghost"; },
       f + "enemyWaves[0].enemyItems[0].Obj: unknown template \"Ghost\""},
      {"template that is no unit",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["Obj"] = "Prop"; },
       f + "enemyWaves[0].enemyItems[0].Obj: template \"Prop\" is not a unit (no Enemy)"},
      {"unknown field", [](Json& d) { d["enemyWaves"][1]["speed"] = 3; },
       f + "enemyWaves[1].speed: unknown field \"speed\""},
      {"unknown balance field", [](Json& d) { d["balance"]["maxDD"] = 3; },
       f + "balance.maxDD: unknown field \"maxDD\""},
      {"duplicate wave id", [](Json& d) { d["enemyWaves"][1]["id"] = 1; },
       f + "enemyWaves[1].id: duplicate wave id 1 (first at enemyWaves[0])"},
      {"CheckId naming no wave", [](Json& d) { d["enemyWaves"][1]["CheckId"] = 7; },
       f + "enemyWaves[1].CheckId: CheckId 7 names no wave"},
      {"comeSoonerId naming no wave",
       [](Json& d) {
         // The valid level has neither field, so this row has to add both.
         d["enemyWaves"][1]["comeSooner"] = true;
         d["enemyWaves"][1]["comeSoonerId"] = 5;
       },
       f + "enemyWaves[1].comeSoonerId: comeSoonerId 5 names no wave"},
      {"empty path", [](Json& d) { d["paths"]["spare"] = Json::array(); },
       f + "paths.spare: empty path"},
      {"missing shooting point",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0].erase("StartShootingPostion"); },
       f + "enemyWaves[0].enemyItems[0].StartShootingPostion: missing shooting point"},
      {"shooting point past the path",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["StartShootingPostion"] = "road/3"; },
       f + "enemyWaves[0].enemyItems[0].StartShootingPostion: path \"road\" has no point \"3\" (it "
           "has 3)"},
      {"wave with no items", [](Json& d) { d["enemyWaves"][0]["enemyItems"] = Json::array(); },
       f + "enemyWaves[0].enemyItems: a wave with no units could never finish"},
      {"negative wave time", [](Json& d) { d["enemyWaves"][1]["time_"] = -2; },
       f + "enemyWaves[1].time_: negative time -2.0"},
      {"negative follow-up time",
       [](Json& d) { d["enemyWaves"][1]["enemyItems"][0]["Secend"][0]["StartTime"] = -1; },
       f + "enemyWaves[1].enemyItems[0].Secend[0].StartTime: negative time -1.0"},
      {"path naming nothing",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["Path"] = "river"; },
       f + "enemyWaves[0].enemyItems[0].Path: no path is named \"river\""},
      {"two friendly units", [](Json& d) { d["map"] = "MapWithFriendly"; },
       f + "friendly: the map and the level need exactly one object tagged \"Friendly\" (found 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = GoodLevel();
    c.edit(doc);
    const std::vector<std::string> lines = Problems(doc);
    // Exactly one line is required, so a fault must not cause follow-on errors elsewhere. The
    // check also guards lines[0] below, and its message avoids reading an empty list.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines[0], c.line);
  }
}

TEST_F(LevelContentTest, RefusedLevelKeepsItsMessageAndLoadsNothing) {
  platform::ScopedTempDataFolder temp;
  const std::filesystem::path folder = temp.path() / "content";
  std::filesystem::create_directories(folder / "levels");
  // The list holds one fault of its own, the mission id M30 of level 2. Level 1's id "M01 " ends
  // in a space and must still be accepted, which the TrimmedId check below confirms.
  Json list = Json::parse(R"({"levels": [
    {"level": 1, "file": "level01.json", "levelName": "یک", "levelNameEn": "One",
     "LevelMissions": [{"id": "M01 ", "DesFA": "x", "DesEN": "x", "value": 50}]},
    {"level": 2, "file": "level02.json", "levelName": "دو", "levelNameEn": "Two",
     "LevelMissions": [{"id": "M30", "DesFA": "x", "DesEN": "x", "value": 1}]}]})");
  Json bad = GoodLevel();
  // The level number is set to match the list entry, so the repeated wave id is the one fault in
  // this file.
  bad["level"] = 2;
  bad["enemyWaves"][1]["id"] = 1;
  // Each stream is a temporary that is destroyed at the end of its statement, so the file is
  // flushed and closed before Load reads it.
  std::ofstream(folder / "levels" / "levels.json") << list.dump(2);
  std::ofstream(folder / "levels" / "level01.json") << GoodLevel().dump(2);
  std::ofstream(folder / "levels" / "level02.json") << bad.dump(2);

  LevelContent content;
  const ContentErrors errors = content.Load(folder);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(
      errors[0].ToString(),
      "levels/levels.json: levels[1].LevelMissions[0].id: mission id \"M30\" is not M01 to M27");
  EXPECT_EQ(errors[1].ToString(),
            "levels/level02.json: enemyWaves[1].id: duplicate wave id 1 (first at enemyWaves[0])");
  // A refused level keeps its row, so positions in the table still match the list. Its controller
  // reference is empty, while its names stay readable through levels().
  ASSERT_EQ(content.table().size(), 2u);
  EXPECT_EQ(content.table()[0].LevelHandler_.name, "Level01Handler");
  EXPECT_EQ(content.table()[0].LevelMap.name, "MapA");
  EXPECT_TRUE(content.table()[1].LevelHandler_.empty());
  EXPECT_TRUE(content.RefusalOf(1).empty());
  // RefusalOf takes the level number, counted from 1, whereas table() and levels() are indexed
  // from 0.
  EXPECT_NE(content.RefusalOf(2).find("duplicate wave id 1"), std::string::npos);
  EXPECT_EQ(content.levels()[0]->LevelMissions[0].TrimmedId(), "M01");
  EXPECT_EQ(content.levels()[1]->levelNameEn, "Two");
}

TEST_F(LevelContentTest, LevelFileNamesStayInTheLevelsFolder) {
  platform::ScopedTempDataFolder temp;
  const std::filesystem::path folder = temp.path() / "content";
  std::filesystem::create_directories(folder / "levels");
  // This file exists and holds a valid level, so the refusal can come only from where it lies, not
  // from a missing file or bad content.
  std::ofstream(folder / "secret.json") << GoodLevel().dump();
  std::ofstream(folder / "levels" / "levels.json") << R"({"levels": [
    {"level": 1, "file": "../secret.json", "levelName": "x", "levelNameEn": "x"}]})";
  LevelContent content;
  const ContentErrors errors = content.Load(folder);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "levels/levels.json: levels[0].file: a level file must sit in the levels folder");
  EXPECT_TRUE(content.table()[0].LevelHandler_.empty());
}

}  // namespace
}  // namespace kestrel
