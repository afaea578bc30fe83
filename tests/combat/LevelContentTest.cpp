/*
 * Checks that a level document becomes a controller template with its paths, points and waves
 * wired up, and that a broken one yields exact messages. The level tests start from one small
 * valid document, change the part under test, and pass it to ParseLevelDocument in memory or write
 * it to a temporary folder for LevelContent::Load. Templates have to be in the shared
 * TemplateLibrary before a document that names them is parsed. Messages are compared as whole
 * strings, so wording, JSON path and, for files on disk, line and column are all tested.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "combat/CombatLayers.h"
#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "tests/combat/CombatTestSupport.h"

namespace kestrel {
namespace {

using platform::ContentErrors;
using platform::Json;

// Registers the templates that GoodLevel refers to before each test body runs; the library they go
// into is one shared instance.
class LevelContentTest : public ::testing::Test {
 protected:
  LevelContentTest() {
    platform::SetLogEcho(false);
    test::RegisterTestUnit();
    test::RegisterUnitTemplate("TSoldier", "soldierIcon", 10, "Soldier");
    auto& library = platform::TemplateLibrary::Instance();
    // Prop has neither a unit nor a tag, so the tests use it as the wrong template in a slot.
    // MapWithFriendly nests a Friendly object inside a map, which makes two once the level adds
    // its own.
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

  // Returns a new document on each call, so a test may edit its copy freely. Wave 2 waits for wave
  // 1 through CheckId, and "road" has the three points 0 to 2. Json keeps members in the order
  // written here; the line numbers expected from dump(2) further down depend on that order.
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

  static platform::ComponentRecipe Component(const char* type, Json fields) {
    platform::ComponentRecipe c;
    c.type = type;
    c.fields = std::move(fields);
    return c;
  }

  // Keeps the messages and drops the template. The document was never read from text here, so the
  // lines lack the line and column that Load adds.
  std::vector<std::string> Problems(const Json& doc) {
    platform::ObjectTemplate out;
    std::vector<std::string> lines;
    for (const auto& e : ParseLevelDocument(doc, "levels/level01.json", "Level01Handler", out))
      lines.push_back(e.ToString());
    return lines;
  }

  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
};

// The baseline for the error tables: if this document stopped parsing without errors, their
// expectation of a single message per edit would fail as well.
TEST_F(LevelContentTest, GoodLevelBuildsAControllerWithPathsAndWaves) {
  platform::ObjectTemplate controller;
  ASSERT_TRUE(
      ParseLevelDocument(GoodLevel(), "levels/level01.json", "Level01Handler", controller).empty());
  platform::GameObject* root = platform::Instantiate(controller);
  LevelHandler* level = root->GetComponent<LevelHandler>();
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->setFormula);
  EXPECT_EQ(level->maxD, 100);
  ASSERT_EQ(level->enemyWaves.size(), 2u);
  // A path turns into an object with one child for each point, so "road" has three children.
  // "road/2" counts from zero and means the last one, at (0, 0, 10); the item must point at that
  // very child rather than at a copy.
  const EnemyItem& first = level->enemyWaves[0].enemyItems[0];
  ASSERT_NE(first.Path.Get(), nullptr);
  EXPECT_EQ(first.Path->transform().childCount(), 3u);
  EXPECT_EQ(first.StartShootingPostion.Get(), &first.Path->transform().GetChild(2)->gameObject());
  const EnemyWave& second = level->enemyWaves[1];
  EXPECT_TRUE(second.checkLastWave);
  EXPECT_EQ(second.CheckId, 1);
  ASSERT_EQ(second.enemyItems[0].Secend.size(), 1u);
  EXPECT_NE(second.enemyItems[0].Secend[0].Path.Get(), nullptr);
  EXPECT_EQ(second.enemyItems[0].StartShootingPostion->name(), "gate");
  ASSERT_NE(level->cameraPath.Get(), nullptr);
  EXPECT_EQ(level->cameraPath->transform().childCount(), 2u);
  EXPECT_NE(platform::FindWithTag("Friendly"), nullptr);
}

TEST_F(LevelContentTest, ShootingPointIndexWithALeadingZeroNamesThatPoint) {
  Json doc = GoodLevel();
  // The index is read as a number, so "02" is point 2 and must resolve to the same child as
  // "road/2".
  doc["enemyWaves"][0]["enemyItems"][0]["StartShootingPostion"] = "road/02";
  platform::ObjectTemplate controller;
  ASSERT_TRUE(ParseLevelDocument(doc, "levels/level01.json", "Level01Handler", controller).empty());
  LevelHandler* level = platform::Instantiate(controller)->GetComponent<LevelHandler>();
  const EnemyItem& item = level->enemyWaves[0].enemyItems[0];
  ASSERT_NE(item.StartShootingPostion.Get(), nullptr);
  EXPECT_EQ(item.StartShootingPostion.Get(), &item.Path->transform().GetChild(2)->gameObject());
}

// Each row edits a fresh GoodLevel and must yield one message, so a mistake may not drag further
// complaints behind it. Unknown names come with a suggestion only where a known one is close.
TEST_F(LevelContentTest, EachProblemIsOneLineWithFileAndPath) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    std::string line;
  };
  const std::string f = "levels/level01.json: ";
  // "road" has points 0 to 2, so "road/3" is the first index past the end. 18446744073709551615 is
  // 2^64 - 1, which becomes -1 in a signed 64-bit integer; the range check has to see the value
  // before such a conversion, and the message prints it unchanged. 1e39 fits a double but not a
  // float, whose largest value is about 3.4e38.
  const Case cases[] = {
      {"unknown template", [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["Obj"] = "Ghost"; },
       f + "enemyWaves[0].enemyItems[0].Obj: unknown template \"Ghost\""},
      {"template that is no unit",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["Obj"] = "Prop"; },
       f + "enemyWaves[0].enemyItems[0].Obj: template \"Prop\" is not a unit (no Enemy)"},
      {"unknown field", [](Json& d) { d["enemyWaves"][1]["speed"] = 3; },
       f + "enemyWaves[1].speed: unknown field \"speed\""},
      {"misspelt required field",
       [](Json& d) {
         Json& item = d["enemyWaves"][0]["enemyItems"][0];
         // Copied before the erase, so the value lives on under the wrong name. The required field
         // is now missing too, yet only the unknown name is reported; plain removal, in the
         // "missing shooting point" row, does give the missing message.
         item["StartShootingPosition"] = item["StartShootingPostion"];
         item.erase("StartShootingPostion");
       },
       f + "enemyWaves[0].enemyItems[0].StartShootingPosition: unknown field "
           "\"StartShootingPosition\" (did you mean \"StartShootingPostion\"?)"},
      {"unknown balance field", [](Json& d) { d["balance"]["maxDD"] = 3; },
       f + "balance.maxDD: unknown field \"maxDD\" (did you mean \"maxD\"?)"},
      {"duplicate wave id", [](Json& d) { d["enemyWaves"][1]["id"] = 1; },
       f + "enemyWaves[1].id: duplicate wave id 1 (first at enemyWaves[0])"},
      {"CheckId naming no wave", [](Json& d) { d["enemyWaves"][1]["CheckId"] = 7; },
       f + "enemyWaves[1].CheckId: CheckId 7 names no wave"},
      {"wave waiting for itself", [](Json& d) { d["enemyWaves"][1]["CheckId"] = 2; },
       f + "enemyWaves[1].CheckId: waves wait for each other and never start: 2 -> 2"},
      {"waves waiting for each other",
       [](Json& d) {
         // Wave 2 already waits for wave 1, so these two fields close the circle. It is reported
         // once, at the first wave in it, although both waves take part.
         d["enemyWaves"][0]["checkLastWave"] = true;
         d["enemyWaves"][0]["CheckId"] = 2;
       },
       f + "enemyWaves[0].CheckId: waves wait for each other and never start: 1 -> 2 -> 1"},
      {"comeSoonerId naming no wave",
       [](Json& d) {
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
      {"wave id below zero, CheckId's \"no wave\"", [](Json& d) { d["enemyWaves"][1]["id"] = -5; },
       f + "enemyWaves[1].id: expected an integer of at least 0 (got -5)"},
      {"friendly template tagged otherwise", [](Json& d) { d["friendly"]["template"] = "Prop"; },
       f + "friendly: the map and the level need exactly one object tagged \"Friendly\" (found "
           "0); template \"Prop\" (test.json) is tagged \"Untagged\""},
      {"two friendly units", [](Json& d) { d["map"] = "MapWithFriendly"; },
       f + "friendly: the map and the level need exactly one object tagged \"Friendly\" (found 2)"},
      // Numbers that would break a fight rather than shape it.
      {"camera speed that hangs the camera", [](Json& d) { d["cameraPathMoveSpeed"] = 1e30; },
       f + "cameraPathMoveSpeed: expected a number from 0 to 1000 (got 1e+30)"},
      {"unit that never comes",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["StartTime"] = 1e9; },
       f + "enemyWaves[0].enemyItems[0].StartTime: time 1000000000.0 s is past the longest level "
           "(3600.0 s)"},
      {"negative hit points", [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["HP"] = -5; },
       f + "enemyWaves[0].enemyItems[0].HP: expected an integer from 1 to 1000000 (got -5)"},
      {"integer that wraps to -1",
       [](Json& d) { d["enemyWaves"][0]["enemyItems"][0]["HP"] = 18446744073709551615ull; },
       f + "enemyWaves[0].enemyItems[0].HP: expected an integer from 1 to 1000000 (got "
           "18446744073709551615)"},
      {"point beyond float range", [](Json& d) { d["paths"]["road"][0][2] = 1e39; },
       f + "paths.road[0]: coordinate 1e+39 is outside -100000.0 to 100000.0"},
      {"negative reference damage", [](Json& d) { d["balance"]["maxD"] = -10; },
       f + "balance.maxD: expected a number from 0.0 to 1000000.0 (got -10)"},
      {"level number out of range", [](Json& d) { d["level"] = 0; },
       f + "level: expected an integer from 1 to 999 (got 0)"},
      // A template of the wrong kind in a slot.
      {"unit used as the map", [](Json& d) { d["map"] = "TSoldier"; },
       f + "map: template \"TSoldier\" is a unit, not a map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json doc = GoodLevel();
    c.edit(doc);
    const std::vector<std::string> lines = Problems(doc);
    // A failed ASSERT leaves the whole test, so later rows are not run. The count may also be
    // zero, hence the check before lines[0] is printed.
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
    EXPECT_EQ(lines[0], c.line);
  }
}

// Level 2 has one fault in the list and another in its own file. Both must be reported, and level
// 1 must load all the same.
TEST_F(LevelContentTest, RefusedLevelKeepsItsMessageAndLoadsNothing) {
  platform::ScopedTempDataFolder temp;
  const std::filesystem::path folder = temp.path() / "content";
  std::filesystem::create_directories(folder / "levels");
  // The id "M01 " ends in a space and is accepted, since ids are trimmed before they are checked.
  // "M30" is outside M01 to M27.
  Json list = Json::parse(R"({"levels": [
    {"level": 1, "file": "level01.json", "levelName": "یک", "levelNameEn": "One",
     "LevelMissions": [{"id": "M01 ", "DesFA": "x", "DesEN": "x", "value": 50}]},
    {"level": 2, "file": "level02.json", "levelName": "دو", "levelNameEn": "Two",
     "LevelMissions": [{"id": "M30", "DesFA": "x", "DesEN": "x", "value": 1}]}]})");
  Json bad = GoodLevel();
  bad["level"] = 2;
  bad["enemyWaves"][1]["id"] = 1;
  // Each temporary stream closes at the end of its statement, so the files are complete before
  // Load reads them. The two-space indent fixes the line and column numbers expected below.
  std::ofstream(folder / "levels" / "levels.json") << list.dump(2);
  std::ofstream(folder / "levels" / "level01.json") << GoodLevel().dump(2);
  std::ofstream(folder / "levels" / "level02.json") << bad.dump(2);

  LevelContent content;
  const ContentErrors errors = content.Load(folder);
  // Problems in the list come before those in the level files. The bad mission id does not keep
  // level02.json from being read, or its own error would be absent.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(
      errors[0].ToString(),
      "levels/levels.json:24:11: levels[1].LevelMissions[0].id: mission id \"M30\" is not M01 to "
      "M27");
  EXPECT_EQ(
      errors[1].ToString(),
      "levels/level02.json:70:7: enemyWaves[1].id: duplicate wave id 1 (first at enemyWaves[0])");
  // The refused level keeps its row with an empty handler, so rows stay aligned with the list.
  // table() and levels() count from zero, whereas RefusalOf takes the level number.
  ASSERT_EQ(content.table().size(), 2u);
  EXPECT_EQ(content.table()[0].LevelHandler_.name, "Level01Handler");
  EXPECT_EQ(content.table()[0].LevelMap.name, "MapA");
  EXPECT_TRUE(content.table()[1].LevelHandler_.empty());
  EXPECT_TRUE(content.RefusalOf(1).empty());
  EXPECT_NE(content.RefusalOf(2).find("duplicate wave id 1"), std::string::npos);
  EXPECT_EQ(content.levels()[0]->LevelMissions[0].TrimmedId(), "M01");
  EXPECT_EQ(content.levels()[1]->levelNameEn, "Two");
}

TEST_F(LevelContentTest, ExplodingUnitsArrivingInsideTheFriendlyZoneAreWarnedAbout) {
  // The friendly unit's zone reaches 6 m around it; the truck's body reaches sqrt(1 + 9) m
  // around its position, so at z = 9 it already overlaps the zone.
  platform::ObjectRecipe zone;
  zone.name = "Zone";
  zone.components.push_back(Component("FriendlyCollider", Json::object()));
  // Size 12 centred on x and z gives 6 m to each side. With the truck's 3.16 m the limit is
  // roughly 9.16 m between the two positions: 9 m is inside, 20 m outside, and with the friendly
  // unit at z = 14 the point at z = 20 is only 6 m away.
  zone.components.push_back(Component(
      "BoxCollider", {{"isTrigger", true}, {"size", {12, 6, 12}}, {"center", {0, 3, 0}}}));
  platform::ObjectRecipe friendly;
  friendly.tag = "Friendly";
  friendly.children.push_back(zone);
  auto& library = platform::TemplateLibrary::Instance();
  library.Register(platform::ObjectTemplate("ZoneFriendly", friendly));
  // Both kinds get the same hull, so a difference in the outcome can only come from enemyType.
  for (const char* kind : {"TruckFuel", "Soldier"}) {
    platform::ObjectRecipe unit;
    unit.components.push_back(Component("Enemy", {{"enemyType", kind}}));
    unit.components.push_back(Component("BoxCollider", {{"size", {2, 2, 6}}}));
    library.Register(platform::ObjectTemplate(std::string("T") + kind, unit));
  }
  struct Case {
    const char* unit;
    const char* point;
    float friendlyZ;
    bool warned;
  };
  const Case cases[] = {
      {"TTruckFuel", "lane/2", 0, true},   // ends 9 m from the unit: inside
      {"TTruckFuel", "lane/1", 0, false},  // 20 m away
      {"TTruckFuel", "lane/1", 14, true},  // the friendly unit placed nearer the same point
      {"TTruckFuel", "gate", 0, true},     // a named point counts as well
      {"TTruckFuel", "lane/02", 0, true},  // however the index is written
      {"TSoldier", "lane/2", 0, false},    // a soldier does not blow itself up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " at " + c.point);
    Json doc = GoodLevel();
    doc["friendly"] = {{"template", "ZoneFriendly"}, {"position", {0, 0, c.friendlyZ}}};
    doc["paths"]["lane"] = Json::parse("[[0, 0, 60], [0, 0, 20], [0, 0, 9]]");
    doc["points"]["gate"] = Json::parse("[1, 0, -3]");
    doc["enemyWaves"][0]["enemyItems"][0] = {
        {"Obj", c.unit}, {"Path", "lane"}, {"StartShootingPostion", c.point}};
    platform::ObjectTemplate out;
    ContentErrors warnings;
    const ContentErrors errors =
        ParseLevelDocument(doc, "levels/level01.json", "Level01Handler", out, &warnings);
    EXPECT_TRUE(errors.empty()) << errors[0].ToString();
    // Wave 2 still holds soldiers, one of them at "gate", which now lies inside the zone; they
    // must add nothing, so the edited item alone decides the count.
    ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(warnings[0].ToString(),
                "levels/level01.json: enemyWaves[0].enemyItems[0].StartShootingPostion: the " +
                    std::string(c.unit) + " attacks at \"" + c.point +
                    "\", inside the friendly unit's trigger zone, which it switches off for the "
                    "rest of the fight; end its path outside the zone");
    }
  }
}

// Names are matched with regard to case: "enemy" is refused, with the close match offered, while
// "Scenery" resembles no known name and gets no suggestion.
TEST_F(LevelContentTest, TemplatesNameTheirLayerByTheGamesNameOrNumber) {
  struct Case {
    Json layer;
    int expected;  // -1: refused
    std::string problem;
  };
  const Case cases[] = {
      {"Enemy", kGroundUnitLayer, ""},
      {"FriendlyZone", kFriendlyZoneLayer, ""},
      {16, kFlyingUnitLayer, ""},
      {"enemy", -1, "no layer is named \"enemy\" (did you mean \"Enemy\"?)"},
      {"Scenery", -1, "no layer is named \"Scenery\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer.dump());
    // The braces make "templates" an array with one object in it, which is why the error path
    // reads templates[0].
    Json doc = {{"templates", {{{"name", "LayeredProp"}, {"layer", c.layer}}}}};
    auto& library = platform::TemplateLibrary::Instance();
    const ContentErrors errors = library.LoadDocument(doc, "layered.json");
    if (c.expected < 0) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].ToString(), "layered.json: templates[0].layer: " + c.problem);
    } else {
      ASSERT_TRUE(errors.empty()) << errors[0].ToString();
      EXPECT_EQ(library.Find("LayeredProp")->root().layer, c.expected);
    }
  }
}

TEST_F(LevelContentTest, LevelListProblemsAreOneLineEachAndRefuseTheLevel) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    std::string line;
  };
  // The list is written two-space indented: "file" on line 5, the first mission's members on
  // lines 10 to 13 and the second mission's id on line 16.
  const std::string f = "levels/levels.json:";
  // The NUL row gives the string its length, 12 + 1 + 4 = 17 characters, because without it the
  // constructor would stop at the NUL and yield a plain "level01.json".
  const Case cases[] = {
      {"file outside the levels folder", [](Json& e) { e["file"] = "../secret.json"; },
       f + "5:7: levels[0].file: a level file must sit in the levels folder"},
      // The file system would cut the name at the NUL and open level01.json.
      {"file name with a NUL", [](Json& e) { e["file"] = std::string("level01.json\0.bak", 17); },
       f + "5:7: levels[0].file: a level file name may not contain control characters"},
      {"mission id used twice",
       [](Json& e) {
         e["LevelMissions"].push_back(e["LevelMissions"][0]);
         // The trailing space checks that duplicates are found on trimmed ids: "M05 " and "M05"
         // are the same mission.
         e["LevelMissions"][1]["id"] = "M05 ";
       },
       f + "16:11: levels[0].LevelMissions[1].id: mission id \"M05\" is already used by "
           "levels[0].LevelMissions[0]"},
      {"mission that is done before it starts", [](Json& e) { e["LevelMissions"][0]["value"] = 0; },
       f + "13:11: levels[0].LevelMissions[0].value: expected an integer from 1 to 1000000 "
           "(got 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScopedTempDataFolder temp;
    const std::filesystem::path folder = temp.path() / "content";
    std::filesystem::create_directories(folder / "levels");
    // A valid level really lies where "../secret.json" leads, and level01.json exists for the
    // shortened name, so a refusal comes from the name check and not from a file that cannot be
    // opened.
    std::ofstream(folder / "secret.json") << GoodLevel().dump();
    std::ofstream(folder / "levels" / "level01.json") << GoodLevel().dump();
    Json entry = Json::parse(R"({"level": 1, "file": "level01.json", "levelName": "x",
      "levelNameEn": "x", "LevelMissions": [{"id": "M05", "DesFA": "x", "DesEN": "x", "value": 3}]})");
    c.edit(entry);
    std::ofstream(folder / "levels" / "levels.json") << Json{{"levels", {entry}}}.dump(2);
    LevelContent content;
    const ContentErrors errors = content.Load(folder);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back().ToString());
    EXPECT_EQ(errors[0].ToString(), c.line);
    EXPECT_TRUE(content.table()[0].LevelHandler_.empty());
  }
}

}  // namespace
}  // namespace kestrel
