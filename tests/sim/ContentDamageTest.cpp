/*
 * Loads damaged copies of the shipped content and checks the messages that come back, then plays
 * two levels unopposed to see how they are lost. A damage test makes a fresh ContentCopy, changes
 * one thing in it, starts a headless runtime, registers the game components, empties the template
 * library and only then calls LoadFightContent. Loading fills process-wide stores, the template
 * library and the current level content, so the fixture empties both after each test. The fight
 * test reads the shipped folder itself through a FightSession.
 */
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "platform/base/ContentFile.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "sim/Autopilot.h"
#include "sim/FightSimulation.h"
#include "sim/FightSummary.h"

namespace kestrel {
namespace {

using platform::Json;

// The shipped content, copied so that one case can damage one file.
class ContentCopy {
 public:
  ContentCopy() {
    // A recursive copy creates the last folder of the target path but not its parents, so temp_
    // has to exist first; as a member it is built before this body runs. A failed copy throws.
    std::filesystem::copy(std::string(KESTREL_SOURCE_DIR) + "/content", path(),
                          std::filesystem::copy_options::recursive);
  }
  std::filesystem::path path() const { return temp_.path() / "content"; }

  // Parses the file, lets the callback change the document and writes it back whole. The text is
  // laid out anew, so this suits a changed value; broken syntax or a respelt piece of text goes
  // through EditText. The file must exist and be valid JSON.
  void Edit(const std::string& file, const std::function<void(Json&)>& edit) const {
    const std::filesystem::path p = path() / file;
    Json doc = Json::parse(*platform::ReadContentFile(p));
    edit(doc);
    std::ofstream(p, std::ios::trunc) << doc.dump(2);
  }
  // Replaces the first match of `from` and leaves the rest of the text alone, so later matches
  // keep their value. ASSERT_NE leaves only this method, not the test: when the content no longer
  // holds the text, the case goes on with an undamaged copy and its error count no longer fits.
  void EditText(const std::string& file, const std::string& from, const std::string& to) const {
    const std::filesystem::path p = path() / file;
    std::string text = *platform::ReadContentFile(p);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    std::ofstream(p, std::ios::trunc) << text;
  }

 private:
  platform::ScopedTempDataFolder temp_;
};

class ContentDamageTest : public ::testing::Test {
 protected:
  // The echo setting outlives a test, so TearDown has to turn it on again.
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override {
    // Templates of a copied folder must not stay behind for tests that load the shipped one.
    platform::TemplateLibrary::Instance().Clear();
    LevelContent::Current().Clear();
    platform::SetLogEcho(true);
  }
};

// One damage of each kind a designer (or a bad merge) brings to the content: each must give
// exactly one message, naming the file and the place in it, and nothing may crash or hang.
TEST_F(ContentDamageTest, EachDamageIsOneMessageWithFileAndPosition) {
  // `file` and `says` are matched as substrings, so the folder before the file name and the rest
  // of the message may vary. A row that leaves out refusedLevel gets 0, and the loop then checks
  // no refusal.
  struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> damage;
    std::string file;      // the message names this file
    std::string says;      // and says this
    int refusedLevel = 0;  // a level refused because of it, without a message of its own
  };
  const Case cases[] = {
      {"syntax error in a level",
       [](const ContentCopy& c) { c.EditText("levels/level03.json", "\"map\":", "\"map\":,"); },
       "levels/level03.json", "invalid JSON"},
      {"misspelt level key",
       [](const ContentCopy& c) {
         c.EditText("levels/level04.json", "\"cameraPathMoveSpeed\"", "\"cameraPathMoveSped\"");
       },
       "levels/level04.json", "did you mean \"cameraPathMoveSpeed\"?"},
      {"unit template used as the map",
       [](const ContentCopy& c) {
         // Soldier is a defined template, so the lookup succeeds and only its kind is wrong.
         c.Edit("levels/level02.json", [](Json& d) { d["map"] = "Soldier"; });
       },
       "levels/level02.json", "template \"Soldier\" is a unit"},
      {"camera speed that would hang a frame",
       [](const ContentCopy& c) {
         // 1e30 is a valid JSON number, so the parser lets it through and the range check has to
         // catch it.
         c.Edit("levels/level05.json", [](Json& d) { d["cameraPathMoveSpeed"] = 1e30; });
       },
       "levels/level05.json", "cameraPathMoveSpeed: expected a number from 0 to 1000"},
      {"wave that never comes",
       [](const ContentCopy& c) {
         c.Edit("levels/level06.json", [](Json& d) { d["enemyWaves"][0]["time_"] = 1e9; });
       },
       "levels/level06.json", "past the longest level"},
      {"wave id below zero",
       [](const ContentCopy& c) {
         c.Edit("levels/level02.json", [](Json& d) { d["enemyWaves"][2]["id"] = -5; });
       },
       "levels/level02.json", "enemyWaves[2].id: expected an integer of at least 0 (got -5)"},
      {"mission id used twice",
       [](const ContentCopy& c) {
         c.Edit("levels/levels.json", [](Json& d) {
           Json& missions = d["levels"][0]["LevelMissions"];
           // The second mission takes the first one's id, and the message must point back to index
           // 0 as the holder.
           missions[1]["id"] = missions[0]["id"];
         });
       },
       "levels/levels.json", "is already used by levels[0].LevelMissions[0]"},
      {"level file name hiding a NUL",
       [](const ContentCopy& c) {
         // The length is given because a plain C string would end at the NUL and leave just
         // "level02.json". The count is 12 characters for that name, 1 for the NUL and 4 for
         // ".old", 17 in all.
         c.Edit("levels/levels.json",
                [](Json& d) { d["levels"][1]["file"] = std::string("level02.json\0.old", 17); });
       },
       "levels/levels.json", "may not contain control characters"},
      {"template redefined in a later file",
       [](const ContentCopy& c) {
         c.Edit("templates/wrecks.json", [](Json& d) {
           // A bare name is enough for an entry here, as the clash is over the name alone.
           d["templates"].push_back({{"name", "Soldier"}});
         });
       },
       "templates/wrecks.json", "template \"Soldier\" is already defined in"},
      // Refused by the template reader: the units of every level that use it stay quiet.
      {"misspelt layer name on a unit",
       [](const ContentCopy& c) {
         c.EditText("templates/units.json", "\"layer\": \"Enemy\"", "\"layer\": \"Enemi\"");
       },
       "templates/units.json", "no layer is named \"Enemi\" (did you mean \"Enemy\"?)", 1},
      {"misspelt template reference",
       [](const ContentCopy& c) {
         // Only the reference is misspelt; the template EnemyBullet keeps its name.
         c.EditText("templates/units.json", "\"bulletTemplate\": \"EnemyBullet\"",
                    "\"bulletTemplate\": \"EnemyBulet\"");
       },
       "templates/units.json", "fields.bulletTemplate: no template is named \"EnemyBulet\""},
      {"object path naming no child",
       [](const ContentCopy& c) {
         c.EditText("weapons/air.json", "\"firePoint\": \"Model/FirePoint\"",
                    "\"firePoint\": \"Model/FirePont\"");
       },
       "weapons/air.json",
       "fields.firePoint: object path \"Model/FirePont\" names no object of template "
       "\"SupportHelicopter\""},
      {"unit that cannot be killed",
       [](const ContentCopy& c) {
         // The expected text stops after the lower bound, so the upper one can change without
         // touching this row.
         c.EditText("templates/units.json", "\"hp\": 100,", "\"hp\": -100,");
       },
       "templates/units.json", "fields.hp: expected a number from 1.0", 1},
      {"helicopter drag that speeds it up for ever",
       [](const ContentCopy& c) {
         c.EditText("templates/gunships.json", "\"verticalDrag\": 2.5", "\"verticalDrag\": -5");
       },
       "templates/gunships.json", "fields.verticalDrag: expected a number from 0.0 to 1000.0", 4},
      {"trail that never fades",
       [](const ContentCopy& c) {
         c.EditText("templates/projectiles.json", "\"time\": 0.1,", "\"time\": 1e30,");
       },
       "templates/projectiles.json", "fields.time: expected a number from 0.0 to 3600.0"},
      {"effect that floods the fight with particles",
       [](const ContentCopy& c) {
         c.EditText("weapons/weapons.json", "\"emissionRate\": 60,", "\"emissionRate\": 1e12,");
       },
       "weapons/weapons.json", "fields.emissionRate: expected a number from 0.0 to 100000.0"},
      {"HUD text with a negative size",
       [](const ContentCopy& c) {
         c.EditText("hud/hud.json", "\"fontSize\": 28,", "\"fontSize\": -28,");
       },
       "hud/hud.json", "fields.fontSize: expected a number from 1.0 to 1000.0"},
      {"truck that never reaches its waypoint",
       [](const ContentCopy& c) {
         c.EditText("templates/units.json", "\"waypointReachDistance\": 2,",
                    "\"waypointReachDistance\": -5,");
       },
       "templates/units.json", "fields.waypointReachDistance: expected a number from 0.01"},
      {"wreck effect that never switches",
       [](const ContentCopy& c) {
         c.EditText("templates/wrecks.json", "\"timer\": 1,", "\"timer\": 1e30,");
       },
       "templates/wrecks.json", "fields.timer: expected a number from 0.0 to 3600.0"},
      {"damage divisor that turns the small gun's damage negative",
       [](const ContentCopy& c) {
         // With faB at -1000000 the divisor stays below zero until (faA * gap + 1)^2 passes
         // 1000000, that is until faA * gap + 1 is beyond 1000 in size.
         c.EditText("levels/level03.json", "\"faB\": 0,", "\"faB\": -1000000,");
       },
       "levels/level03.json", "balance.faB: the damage divisor faB + (faA * gap + 1)^2 is not"},
      {"gun value below its floor",
       [](const ContentCopy& c) { c.EditText("guns.json", "\"numXS\": 20", "\"numXS\": -20"); },
       "guns.json", "below the least allowed value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each row keeps the damages from adding up. It is declared before the runtime
    // and so outlives it.
    ContentCopy copy;
    c.damage(copy);
    platform::HeadlessRuntime runtime;
    RegisterGameComponents();
    // The rows load the same template names into one shared library; emptying it keeps a row from
    // meeting the templates of the row before.
    platform::TemplateLibrary::Instance().Clear();
    const platform::ContentErrors errors = LoadFightContent(copy.path());
    std::string all;
    for (const auto& e : errors) all += "\n  " + e.ToString();
    // This check is fatal because errors[0] is read next. It also ends the loop, so rows after a
    // failing one do not run.
    ASSERT_EQ(errors.size(), 1u) << all;
    const platform::ContentError& e = errors[0];
    EXPECT_NE(e.file.find(c.file), std::string::npos) << all;
    EXPECT_NE(e.ToString().find(c.says), std::string::npos) << all;
    // A line or column of 0 counts here as a message without a position.
    EXPECT_GT(e.line, 0u) << all;
    EXPECT_GT(e.column, 0u) << all;
    // The refused level adds nothing to `errors`, so its reason is asked for by level number.
    if (c.refusedLevel > 0) {
      EXPECT_NE(LevelContent::Current().RefusalOf(c.refusedLevel).find("uses template"),
                std::string::npos)
          << LevelContent::Current().RefusalOf(c.refusedLevel);
    }
  }
}

// Placing a reference problem at its line reads the template file again; a neighbour whose
// name is not text (here the effect a bullet refers to) is reported, not thrown over.
TEST_F(ContentDamageTest, TemplateNameThatIsNotTextIsReportedWhereItStands) {
  // Null, a number and an empty array all parse as JSON, yet none of them is a string.
  for (const Json& name : {Json(), Json(7), Json::array()}) {
    SCOPED_TRACE(name.dump());
    ContentCopy copy;
    // The index depends on the order of templates in weapons.json. If an entry is inserted before
    // this one, the index here and the path expected below must both move.
    copy.Edit("weapons/weapons.json", [&](Json& d) { d["templates"][6]["name"] = name; });
    platform::HeadlessRuntime runtime;
    RegisterGameComponents();
    platform::TemplateLibrary::Instance().Clear();
    platform::ContentErrors errors;
    ASSERT_NO_THROW(errors = LoadFightContent(copy.path()));
    std::string all;
    for (const auto& e : errors) all += "\n  " + e.ToString();
    // Further messages may follow the first, unlike in the test above; only the first is checked,
    // and it must be the one about the name.
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].file.find("weapons/weapons.json"), std::string::npos) << all;
    EXPECT_EQ(errors[0].jsonPath, "templates[6].name") << all;
    EXPECT_GT(errors[0].line, 0u) << all;
  }
}

// Left alone, the torpedoes of levels 5 and 9 reach the end of their lanes and blow up against
// the friendly unit. (Lanes that ended inside its zone had them removed there, harmlessly.)
TEST_F(ContentDamageTest, UnopposedTorpedoesExplodeAgainstTheFriendlyUnit) {
  for (int32_t levelNumber : {5, 9}) {
    SCOPED_TRACE(levelNumber);
    FightOptions o;
    o.level = levelNumber;
    o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
    o.maxSeconds = 120.0f;
    FightSession session(o);
    ASSERT_TRUE(session.Begin().ok());
    // The autopilot presses play, then leaves the fight to the enemy.
    bool handsOff = false;
    for (int frame = 0; frame < 6000 && session.Step(); ++frame) {
      // Looked up again in each frame, as the handler may not exist yet in the early ones.
      LevelHandler* level = LevelHandler::instance();
      if (!handsOff && level != nullptr && level->gameStarted) {
        // Switching the pilots off before gameStarted would leave nobody to press play.
        for (Autopilot* pilot : platform::FindObjectsOfType<Autopilot>()) pilot->SetEnabled(false);
        handsOff = true;
      }
    }
    // Without this check, a fight that never started could pass for an unopposed one.
    ASSERT_TRUE(handsOff);
    const FightSummary s = session.Run();
    EXPECT_EQ(s.cause, FightSummary::Cause::FriendlyDestroyed);
    EXPECT_EQ(s.totalKills(), 0);
    // A torpedo's 3000 points take the unit far below zero at once; bullets wear it down to
    // just below zero.
    EXPECT_LT(s.friendlyHpLeft, -1000.0f);
  }
}

}  // namespace
}  // namespace kestrel
