/*
 * Checks the formula that turns a gun's parameters and a level into load, price and damage, and
 * the reading of those parameters from JSON. The formula tests use fixed numbers, while most of
 * the content tests start from the authored file and so need the content folder. ValidDocument
 * writes the loaded table back out as JSON, and each bad case spoils a fresh copy of that and
 * looks for its message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "platform/base/Json.h"
#include "state/GunTable.h"

namespace kestrel {
namespace {

using platform::Json;

// The environment variable wins; without it the folder is looked up in the source tree.
std::filesystem::path ContentFolder() {
  const char* dir = std::getenv("KESTREL_CONTENT_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(KESTREL_SOURCE_DIR) / "content";
}

struct DeriveCase {
  GunParameters gun;
  int32_t level;
  GunValues expected;
};

TEST(GunFormula, LinearInLevelWithAmmunitionCap) {
  // firstNum, firstUpgradeCost, firstUpgradeDamage, numX, upgradeCostX, upgradeDamageX, max,
  // numMax
  const GunParameters small{100, 200, 10, 20, 100, 2, 15, 150};
  const GunParameters medium{10, 1000, 60, 2, 400, 8, 15, 40};
  // Each value is first + (level - 1) x step. Medium at level 5 gives 10 + 4 x 2 = 18, 1000 + 4 x
  // 400 = 2600 and 60 + 4 x 8 = 92. The cap touches the load alone: at level 17 it cuts 42 to 40
  // while price and damage go on rising, and max, 15 here, does not stop them.
  const DeriveCase cases[] = {
      {small, 1, {100, 200, 10}},
      {small, 2, {120, 300, 12}},
      {small, 3, {140, 400, 14}},
      {small, 4, {150, 500, 16}},  // ammunition capped from here on
      {small, 10, {150, 1100, 28}},
      // Level 0 is "not unlocked": first value minus one step, no lower limit.
      {medium, 0, {8, 600, 52}},
      {medium, 1, {10, 1000, 60}},
      {medium, 5, {18, 2600, 92}},
      {medium, 17, {40, 7400, 188}},
  };
  for (const DeriveCase& c : cases) {
    EXPECT_EQ(DeriveGunValues(c.gun, c.level), c.expected) << "level " << c.level;
  }
}

TEST(GunFormula, HandEditedLevelsSaturateInsteadOfWrapping) {
  const GunParameters gun{100, 200, 10, 20, 100, 2, 15, 150};
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // The price would be 200 + 2147483646 x 100, far outside 32 bits, so it stops at the limit. The
  // load ends at its own cap of 150.
  const GunValues high = DeriveGunValues(gun, kMax);
  EXPECT_EQ(high.num, 150);
  EXPECT_EQ(high.upgradeCost, kMax);
  EXPECT_EQ(high.upgradeDamage, kMax);
  const GunValues low = DeriveGunValues(gun, kMin);
  // There is no floor at zero: far below level 1 the values run down to the 32-bit minimum.
  EXPECT_EQ(low.upgradeCost, kMin);
  EXPECT_EQ(low.num, kMin);
}

TEST(GunTableContent, AuthoredFileLoadsAndIsSane) {
  auto table = GunTable::Load(ContentFolder() / GunTable::kFileName);
  ASSERT_TRUE(table) << table.error().message;
  for (const GunParameters* gun : {&table->small, &table->medium, &table->large}) {
    EXPECT_GE(gun->max, 1);
    // The cap must be reachable and above the first level's load, or upgrades add nothing.
    EXPECT_GT(gun->numMax, gun->firstNum);
  }
}

Json ValidDocument() {
  auto table = GunTable::Load(ContentFolder() / GunTable::kFileName);
  EXPECT_TRUE(table);
  Json doc = Json::object();
  const std::pair<const char*, const GunParameters*> guns[] = {
      {"S", &table->small}, {"M", &table->medium}, {"L", &table->large}};
  for (const auto& [suffix, g] : guns) {
    const std::string s = suffix;
    doc["firstNum" + s] = g->firstNum;
    doc["firstUpgradeCost" + s] = g->firstUpgradeCost;
    doc["firstUpgradeDamage" + s] = g->firstUpgradeDamage;
    doc["numX" + s] = g->numX;
    doc["upgradeCostX" + s] = g->upgradeCostX;
    // The key for the large gun ends in a small l, unlike its neighbours. The "misspelt" case
    // below relies on this, as upgradeDamageXL has to be refused as unknown.
    doc[s == "L" ? "upgradeDamageXl" : "upgradeDamageX" + s] = g->upgradeDamageX;
    // For these two keys the gun's letter stands in front, as in SMax and SNumMax, not at the end.
    doc[s + "Max"] = g->max;
    doc[s + "NumMax"] = g->numMax;
  }
  return doc;
}

TEST(GunTableContent, EveryProblemIsNamedWithFileAndPath) {
  struct Case {
    const char* what;
    std::function<void(Json&)> edit;
    const char* message;
  };
  // One edit per case, on an otherwise valid document. The range value is 2 to the power 32, which
  // would turn into 0 if it were cut to 32 bits without a check.
  const Case cases[] = {
      {"missing", [](Json& d) { d.erase("numXM"); }, "guns.json: $.numXM: missing"},
      {"text", [](Json& d) { d["SMax"] = "15"; }, "guns.json: $.SMax: expected an integer"},
      {"fraction", [](Json& d) { d["numXS"] = 2.5; }, "guns.json: $.numXS: expected an integer"},
      {"negative", [](Json& d) { d["upgradeCostXL"] = -1; },
       "guns.json: $.upgradeCostXL: -1 is below the least allowed value 0"},
      {"zero max", [](Json& d) { d["LMax"] = 0; },
       "guns.json: $.LMax: 0 is below the least allowed value 1"},
      {"range", [](Json& d) { d["firstNumS"] = 4294967296LL; },
       "guns.json: $.firstNumS: 4294967296 is outside the 32-bit range"},
      {"misspelt", [](Json& d) { d["upgradeDamageXL"] = 3; },
       "guns.json: $.upgradeDamageXL: unknown gun parameter"},
  };
  for (const Case& c : cases) {
    Json doc = ValidDocument();
    // Parsing the untouched copy first proves that the failure below comes from the edit.
    ASSERT_TRUE(GunTable::Parse(doc, "guns.json"));
    c.edit(doc);
    auto parsed = GunTable::Parse(doc, "guns.json");
    ASSERT_FALSE(parsed) << c.what;
    EXPECT_NE(parsed.error().message.find(c.message), std::string::npos)
        << c.what << ": " << parsed.error().message;
  }
  // All problems at once, one per line.
  Json doc = ValidDocument();
  doc.erase("SMax");
  doc["MMax"] = -2;
  auto parsed = GunTable::Parse(doc, "guns.json");
  ASSERT_FALSE(parsed);
  // Fixes both the order, small gun before medium, and the layout: a line break between problems,
  // with the file name repeated on each line.
  EXPECT_NE(parsed.error().message.find("$.SMax: missing\nguns.json: $.MMax"), std::string::npos)
      << parsed.error().message;
  EXPECT_FALSE(GunTable::Parse(Json::array(), "guns.json"));
}

TEST(GunTableContent, LoadReportsUnreadableAndMalformedFiles) {
  auto missing = GunTable::Load("/nonexistent/guns.json");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().message.find("/nonexistent/guns.json"), std::string::npos);

  // Starts from no table, so the failed load can be seen to leave none behind.
  GunTable::SetCurrent(std::nullopt);
  EXPECT_FALSE(GunTable::LoadCurrent("/nonexistent"));
  EXPECT_FALSE(GunTable::Current().has_value());
  ASSERT_TRUE(GunTable::LoadCurrent(ContentFolder()));
  EXPECT_TRUE(GunTable::Current().has_value());
  // The current table is static and would otherwise carry over into later tests.
  GunTable::SetCurrent(std::nullopt);
}

}  // namespace
}  // namespace kestrel
