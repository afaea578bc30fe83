#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "combat/EnemyType.h"
#include "combat/LevelContent.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/enemies/FightSupport.h"

namespace kestrel {
namespace {

class ShippedContent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::SetLogEcho(false);
    platform::HeadlessRuntime runtime;
    test::RegisterEverything();
    errors = new platform::ContentErrors(LoadGameContent(test::ContentDir()));
    platform::SetLogEcho(true);
  }
  static void TearDownTestSuite() { delete errors; }
  static platform::ContentErrors* errors;
};
platform::ContentErrors* ShippedContent::errors = nullptr;

TEST_F(ShippedContent, LoadsWithoutProblems) {
  for (const auto& e : *errors) ADD_FAILURE() << e.ToString();
}

TEST_F(ShippedContent, TenLevelsUseEveryUnitKindWithThreeToFiveMissions) {
  const LevelContent& content = LevelContent::Current();
  ASSERT_GE(content.levels().size(), 10u);
  std::set<std::string> missionIds;
  for (const auto& level : content.levels()) {
    EXPECT_GE(level->LevelMissions.size(), 3u) << level->levelNameEn;
    EXPECT_LE(level->LevelMissions.size(), 5u) << level->levelNameEn;
    for (const auto& m : level->LevelMissions) missionIds.insert(std::string(m.TrimmedId()));
  }
  EXPECT_EQ(missionIds.size(), 27u) << "every mission counter is used somewhere";

  std::set<EnemyType> kinds;
  bool followUps = false, comeSooner = false, checkLastWave = false;
  std::function<void(const platform::Json&)> visit = [&](const platform::Json& item) {
    // "Obj" names a unit template; its kind is the template's Enemy.enemyType.
    const std::string obj = item["Obj"].get<std::string>();
    std::optional<EnemyType> kind;
    if (const platform::ObjectTemplate* unit = platform::TemplateLibrary::Instance().Find(obj)) {
      for (const auto& c : unit->root().components) {
        if (c.type == "Enemy" && c.fields.contains("enemyType"))
          kind = EnemyTypeFromName(c.fields["enemyType"].get<std::string>());
      }
    }
    ASSERT_TRUE(kind.has_value()) << obj << " is not a unit template with a kind";
    kinds.insert(*kind);
    if (item.contains("Secend") && !item["Secend"].empty()) {
      followUps = true;
      for (const auto& s : item["Secend"]) visit(s);
    }
  };
  for (const LevelDetalis& entry : content.table()) {
    const platform::ObjectTemplate* t =
        platform::TemplateLibrary::Instance().Find(entry.LevelHandler_.name);
    ASSERT_NE(t, nullptr);
    for (const auto& c : t->root().components) {
      if (c.type != "LevelHandler")
        continue;
      for (const auto& wave : c.fields["enemyWaves"]) {
        comeSooner |= wave.value("comeSooner", false);
        checkLastWave |= wave.value("checkLastWave", false);
        for (const auto& item : wave["enemyItems"]) visit(item);
      }
    }
  }
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kEnemyTypeCount));
  EXPECT_TRUE(followUps);
  EXPECT_TRUE(comeSooner);
  EXPECT_TRUE(checkLastWave);
}

}  // namespace
}  // namespace kestrel
