/*
 * Checks the shipped content as data, without playing a level. The ShippedContent tests share one
 * load, made before the first of them runs, and then read the levels and templates through their
 * global accessors. The model test needs no load: it walks the JSON files on disk itself and
 * compares the model names in them with the files in the models folder. Both walks are recursive,
 * since wave items can hold follow-up items and JSON values can nest to any depth.
 */
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/EnemyType.h"
#include "combat/LevelContent.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "tests/enemies/FightSupport.h"

namespace kestrel {
namespace {

class ShippedContent : public ::testing::Test {
 protected:
  // Runs once for the suite. The runtime is local and ends with this function, so tests may use
  // only what the load leaves in the global libraries, plus the error list kept on the heap until
  // TearDownTestSuite.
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
  // One non-fatal failure per problem, so a single run reports them all.
  for (const auto& e : *errors) ADD_FAILURE() << e.ToString();
}

TEST_F(ShippedContent, TenLevelsUseEveryUnitKindWithThreeToFiveMissions) {
  const LevelContent& content = LevelContent::Current();
  // Ten is a minimum; further levels may be added without changing this test.
  ASSERT_GE(content.levels().size(), 10u);
  std::set<std::string> missionIds;
  for (const auto& level : content.levels()) {
    EXPECT_GE(level->LevelMissions.size(), 3u) << level->levelNameEn;
    EXPECT_LE(level->LevelMissions.size(), 5u) << level->levelNameEn;
    // A set, so a mission used in several levels counts once towards the 27.
    for (const auto& m : level->LevelMissions) missionIds.insert(std::string(m.TrimmedId()));
  }
  EXPECT_EQ(missionIds.size(), 27u) << "every mission counter is used somewhere";

  std::set<EnemyType> kinds;
  bool followUps = false, comeSooner = false, checkLastWave = false;
  // A std::function because the lambda calls itself for follow-up items, and a lambda held in an
  // auto variable cannot name itself in its own body.
  std::function<void(const platform::Json&)> visit = [&](const platform::Json& item) {
    // "Obj" names a unit template; its kind is the template's Enemy.enemyType.
    const std::string obj = item["Obj"].get<std::string>();
    // Stays empty when the template is not found or its root has no Enemy component with an
    // enemyType, and the assertion below then reports the name.
    std::optional<EnemyType> kind;
    if (const platform::ObjectTemplate* unit = platform::TemplateLibrary::Instance().Find(obj)) {
      for (const auto& c : unit->root().components) {
        if (c.type == "Enemy" && c.fields.contains("enemyType"))
          kind = EnemyTypeFromName(c.fields["enemyType"].get<std::string>());
      }
    }
    // A fatal assertion leaves only the enclosing function, here the lambda: this item's
    // follow-ups are skipped, but the walk goes on with the next item.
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
        // Accumulates over all waves of all levels: one wave with the flag is enough, and a wave
        // without the key counts as false.
        comeSooner |= wave.value("comeSooner", false);
        checkLastWave |= wave.value("checkLastWave", false);
        for (const auto& item : wave["enemyItems"]) visit(item);
      }
    }
  }
  // The set holds distinct kinds, so a new kind that raises the count fails here until some wave
  // or follow-up uses it.
  EXPECT_EQ(kinds.size(), static_cast<size_t>(kEnemyTypeCount));
  EXPECT_TRUE(followUps);
  EXPECT_TRUE(comeSooner);
  EXPECT_TRUE(checkLastWave);
}

// The front-end resolves a MeshRenderer's `model` to content/models/<model>.glb; a misspelt name
// would only show as a grey primitive on screen, so every name must reach a file, and stay
// inside the models folder.
TEST(ShippedModels, EveryModelATemplateNamesIsAFileUnderModels) {
  namespace fs = std::filesystem;
  const fs::path content = test::ContentDir();
  const fs::path models = content / "models";
  std::vector<std::string> problems;
  size_t named = 0;
  // `path` grows on the way down, from "$" to something like "$.templates[0].components[2]", so
  // that a problem can name the exact spot in its file.
  std::function<void(const platform::Json&, const std::string&, const std::string&)> visit =
      [&](const platform::Json& node, const std::string& file, const std::string& path) {
        if (node.is_array()) {
          for (size_t i = 0; i < node.size(); ++i)
            visit(node[i], file, path + "[" + std::to_string(i) + "]");
          return;
        }
        if (!node.is_object())
          return;
        if (node.value("type", std::string()) == "MeshRenderer" && node.contains("fields") &&
            node["fields"].contains("model")) {
          const platform::Json& field = node["fields"]["model"];
          // A model that is not a string becomes an empty name, which the check below reports
          // instead of get() throwing.
          const std::string model = field.is_string() ? field.get<std::string>() : std::string();
          const std::string where = file + ": " + path + ": model \"" + model + "\"";
          ++named;
          const fs::path relative(model + ".glb");
          // Backslashes are refused on every platform, since only some treat them as separators
          // and a name could pass on one system and fail on another.
          bool inside =
              !model.empty() && relative.is_relative() && model.find('\\') == std::string::npos;
          // Compares whole path parts: "a/../b" is refused, while "a..b" is an ordinary name.
          for (const auto& part : relative) inside = inside && part != "..";
          if (!inside)
            problems.push_back(where + " is not a name under content/models");
          else if (!fs::is_regular_file(models / relative))
            problems.push_back(where + " has no file " + (models / relative).string());
        }
        // Goes on below a matched MeshRenderer too, so nested objects are not missed.
        for (const auto& [key, value] : node.items()) visit(value, file, path + "." + key);
      };
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    // Files directly in a folder named "schema" are left out of the walk.
    if (!entry.is_regular_file() || entry.path().extension() != ".json" ||
        entry.path().parent_path().filename() == "schema")
      continue;
    platform::Result<std::string> text = platform::ReadContentFile(entry.path());
    ASSERT_TRUE(text.ok()) << entry.path();
    platform::Result<platform::Json> doc = platform::ParseJson(*text, entry.path().string());
    ASSERT_TRUE(doc.ok()) << doc.error().message;
    visit(*doc, fs::relative(entry.path(), content).string(), "$");
  }
  for (const std::string& p : problems) ADD_FAILURE() << p;
  // Without this, a walk that matched nothing, say after a key was renamed, would pass with an
  // empty problem list.
  EXPECT_GT(named, 0u) << "the walk found no MeshRenderer naming a model";
}

}  // namespace
}  // namespace kestrel
