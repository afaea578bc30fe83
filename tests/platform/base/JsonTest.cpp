/*
 * Checks JSON parsing, writing and the lenient readers that turn values into plain C++ types.
 * Parsing returns a Result whose error text names the source passed in; the typed readers return
 * an empty optional where a value does not fit, so callers need no exceptions. Floats have their
 * own writer, and a value has to survive the trip through text and the parser.
 */
#include "platform/base/Json.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/base/Random.h"

namespace kestrel::platform {
namespace {

TEST(Json, ParseKeepsKeyOrderAndDumpsBothWays) {
  Result<Json> parsed = ParseJson(R"({"zeta": 1, "alpha": [true, null], "mid": "x"})", "test");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(DumpCompact(*parsed), R"({"zeta":1,"alpha":[true,null],"mid":"x"})");
  EXPECT_EQ(DumpIndented(*parsed),
            "{\n  \"zeta\": 1,\n  \"alpha\": [\n    true,\n    null\n  ],\n  \"mid\": \"x\"\n}");
}

TEST(Json, ParseErrorNamesWhereLineAndColumn) {
  Result<Json> parsed = ParseJson("{\n  \"a\": 1,\n  \"b\": ]\n}", "levels/level3.json");
  ASSERT_FALSE(parsed.ok());
  const std::string& message = parsed.error().message;
  EXPECT_NE(message.find("levels/level3.json"), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
  // Columns count from 1: on the third line two spaces, "b", the colon and a space fill columns 1
  // to 7, so the bracket is at 8.
  EXPECT_NE(message.find("column 8"), std::string::npos) << message;

  EXPECT_FALSE(ParseJson("", "empty").ok());
  EXPECT_FALSE(ParseJson("{\"a\":1} trailing", "trailing").ok());
  EXPECT_FALSE(ParseJson("\"\xff\"", "bad utf8").ok());
}

TEST(Json, DumpNeverThrowsOnInvalidUtf8) {
  Json value = Json::object();
  value["name"] = std::string("bad\xff");
  // The byte 0xFF cannot occur in UTF-8, so it is written as U+FFFD, which takes the three bytes
  // EF BF BD.
  EXPECT_EQ(DumpCompact(value), "{\"name\":\"bad\xEF\xBF\xBD\"}");
}

TEST(Json, FloatsAreWrittenWithTheirShortestText) {
  Json value = Json::object();
  value["speed"] = FloatToJson(0.1f);
  value["nan"] = FloatToJson(std::numeric_limits<float>::quiet_NaN());
  // Widened to double, 0.1f would print as 0.10000000149011612. NaN has no JSON form and becomes
  // null.
  EXPECT_EQ(DumpCompact(value), R"({"speed":0.1,"nan":null})");
  EXPECT_EQ(AsFloat(value["speed"]), 0.1f);
}

// What the preferences file relies on: float -> shortest text -> double -> float is exact.
TEST(Json, FloatTextRoundTripsForArbitraryFloats) {
  // The fixed seed gives the same floats on each run, so a failure can be repeated.
  Random random(2024);
  int checked = 0;
  while (checked < 100000) {
    const uint32_t bits = random.NextU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    if (!std::isfinite(f))
      continue;
    // Infinities and NaN are skipped before the count, so 100000 finite values are really tested.
    ++checked;
    const Result<Json> back = ParseJson(DumpCompact(FloatToJson(f)), "round trip");
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(AsFloat(*back), f) << DumpCompact(FloatToJson(f));
  }
}

// One row: the text and what the four readers make of it, with nullopt where a reader has to
// refuse.
struct LenientCase {
  const char* json;
  std::optional<int32_t> asInt;
  std::optional<float> asFloat;
  std::optional<bool> asBool;
  std::optional<std::string> asString;
};

TEST(Json, LenientReadersTable) {
  // An int needs a whole value: 3.0 reads as 3 and 3.5 is refused. 2147483648 is one above the
  // int32 limit but still fits a float, while 1e40 is too large for both. As a bool, 1 and 0 count
  // and 2 does not; AsString takes strings and no numbers.
  const LenientCase cases[] = {
      {"12", 12, 12.0f, std::nullopt, std::nullopt},
      {"\"12\"", 12, 12.0f, std::nullopt, "12"},
      {"\" 7 \"", 7, 7.0f, std::nullopt, " 7 "},
      {"-3", -3, -3.0f, std::nullopt, std::nullopt},
      {"1", 1, 1.0f, true, std::nullopt},
      {"0", 0, 0.0f, false, std::nullopt},
      {"\"1\"", 1, 1.0f, true, "1"},
      {"2", 2, 2.0f, std::nullopt, std::nullopt},
      {"3.0", 3, 3.0f, std::nullopt, std::nullopt},
      {"3.5", std::nullopt, 3.5f, std::nullopt, std::nullopt},
      {"\"3.5\"", std::nullopt, 3.5f, std::nullopt, "3.5"},
      {"\"2.0\"", 2, 2.0f, std::nullopt, "2.0"},
      {"true", std::nullopt, std::nullopt, true, std::nullopt},
      {"false", std::nullopt, std::nullopt, false, std::nullopt},
      {"\"TRUE\"", std::nullopt, std::nullopt, true, "TRUE"},
      {"\"False\"", std::nullopt, std::nullopt, false, "False"},
      {"\"yes\"", std::nullopt, std::nullopt, std::nullopt, "yes"},
      {"2147483648", std::nullopt, 2147483648.0f, std::nullopt, std::nullopt},
      {"-2147483649", std::nullopt, -2147483649.0f, std::nullopt, std::nullopt},
      {"1e40", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"\"NaN\"", std::nullopt, std::nullopt, std::nullopt, "NaN"},
      {"\"\"", std::nullopt, std::nullopt, std::nullopt, ""},
      {"null", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"[1]", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"{\"a\":1}", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const LenientCase& c : cases) {
    SCOPED_TRACE(c.json);
    const Result<Json> value = ParseJson(c.json, "case");
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(AsInt(*value), c.asInt);
    EXPECT_EQ(AsFloat(*value), c.asFloat);
    EXPECT_EQ(AsBool(*value), c.asBool);
    EXPECT_EQ(AsString(*value), c.asString);
  }
}

TEST(Json, MemberReadersNeverThrow) {
  const Result<Json> obj = ParseJson(
      R"({"cash":"1500","big":"9000000000","level":4,"sound":"true","name":"Ali","rate":"0.5"})",
      "profile");
  ASSERT_TRUE(obj.ok());
  EXPECT_EQ(JsonInt(*obj, "cash"), 1500);
  // 9000000000 is above the int32 limit of 2147483647, so the 32-bit reader refuses what the
  // 64-bit one takes.
  EXPECT_EQ(JsonInt(*obj, "big"), std::nullopt);
  EXPECT_EQ(JsonInt64(*obj, "big"), 9000000000);
  EXPECT_EQ(JsonInt(*obj, "level"), 4);
  EXPECT_EQ(JsonBool(*obj, "sound"), true);
  EXPECT_EQ(JsonString(*obj, "name"), "Ali");
  EXPECT_EQ(JsonString(*obj, "level"), std::nullopt);  // numbers are not made into text
  EXPECT_EQ(JsonDouble(*obj, "rate"), 0.5);
  EXPECT_EQ(JsonFloat(*obj, "missing"), std::nullopt);
  // Not an object at all.
  EXPECT_EQ(JsonInt(Json::array({1, 2}), "cash"), std::nullopt);
  EXPECT_EQ(JsonInt(Json(5), "cash"), std::nullopt);
  EXPECT_EQ(JsonMember(*obj, "name")->get<std::string>(), "Ali");
  // JsonMember returns a pointer, null for a missing key, so test it before use.
  EXPECT_EQ(JsonMember(*obj, "nope"), nullptr);
}

}  // namespace
}  // namespace kestrel::platform
