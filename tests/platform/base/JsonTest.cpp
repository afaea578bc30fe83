/*
 * Checks the path from JSON text to values and back: parsing under depth and size limits, dumping,
 * and lenient conversion to C++ types. ParseJson returns a Result whose message names the source,
 * while ParseJsonText fills a JsonFault with kind, line and column. The As... readers convert one
 * value and the Json... readers look up a member first; both answer nullopt where no conversion
 * applies. Files that people write by hand get the stricter ContentReader instead.
 */
#include "platform/base/Json.h"

#include <cstring>

#include <gtest/gtest.h>

#include "platform/base/Random.h"

namespace kestrel::platform {
namespace {

TEST(Json, ParseKeepsKeyOrderAndDumpsBothWays) {
  // "zeta" comes before "alpha" so that a parser that sorted its keys would fail the dumps below.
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
  EXPECT_NE(message.find("column 8"), std::string::npos) << message;

  // Empty input, text after a complete value and a byte that is not valid UTF-8 are errors too,
  // not partial results.
  EXPECT_FALSE(ParseJson("", "empty").ok());
  EXPECT_FALSE(ParseJson("{\"a\":1} trailing", "trailing").ok());
  EXPECT_FALSE(ParseJson("\"\xff\"", "bad utf8").ok());
}

// Even levels open a list and odd ones an object, so both kinds count towards the depth: Nested(2)
// is [{"k":1}]. The closing loop runs backwards with the same parity test, which pairs the
// brackets correctly.
std::string Nested(int depth, std::string_view inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
  text += inner;
  for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
  return text;
}

TEST(Json, DepthAndSizeLimitsRefuseWithThePlace) {
  struct Case {
    const char* name;
    std::string text;
    JsonLimits limits;
    bool ok;
    JsonFault::Kind kind;
    size_t line;
    // In a failing case 0 stands for the column computed in the check below. When ok is true,
    // kind, line and column are not looked at.
    size_t column;
  };
  const Case cases[] = {
      {"64 levels", Nested(64), {}, true, {}, 0, 0},
      {"65 levels", Nested(65), {}, false, JsonFault::Kind::TooDeep, 1, 0},
      // The stack-exhausting body is refused before any tree is built.
      {"100000 levels", std::string(100000, '['), {}, false, JsonFault::Kind::TooDeep, 1, 65},
      {"brackets in strings do not count",
       "[\"" + std::string(100, '[') + "\\\"[\"]",
       {},
       true,
       {},
       0,
       0},
      {"deep on a later line",
       "{\n  \"a\":\n  [[[1]]]\n}",
       {.maxDepth = 3},
       false,
       JsonFault::Kind::TooDeep,
       3,
       5},
      {"at the size limit", "[1,2]", {.maxBytes = 5}, true, {}, 0, 0},
      {"over the size limit", "[1,\n22]", {.maxBytes = 6}, false, JsonFault::Kind::TooLarge, 2, 3},
      {"syntax", "{\n  \"a\": 1,\n  \"b\": ]\n}", {}, false, JsonFault::Kind::Syntax, 3, 8},
      // The library reports this one without a position of its own.
      {"number beyond a double", "[1,\n 1e400]", {}, false, JsonFault::Kind::Syntax, 2, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonFault fault;
    const std::optional<Json> parsed = ParseJsonText(c.text, fault, c.limits);
    ASSERT_EQ(parsed.has_value(), c.ok) << fault.Describe();
    if (c.ok)
      continue;
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.line, c.line);
    // Nested() alternates "[" and "{\"k\":", so level 65 opens at byte 32 * 6 + 1.
    EXPECT_EQ(fault.column, c.column != 0 ? c.column : 32 * 6 + 1);
  }
}

// The wording separates the two kinds of failure: text that cannot be parsed is "invalid JSON",
// while text over a limit is "refused" whether or not it is well formed.
TEST(Json, RefusalsNameTheSource) {
  Result<Json> overflow = ParseJson("[1,\n 1e400]", "guns.json");
  ASSERT_FALSE(overflow.ok());
  EXPECT_EQ(overflow.error().message,
            "guns.json: invalid JSON at line 2, column 6: number overflow parsing '1e400'");
  Result<Json> deep = ParseJson(Nested(65), "request body");
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().message,
            "request body: JSON refused at line 1, column 193: nested deeper than 64 levels");
  // Leading spaces are legal JSON, so size alone is the reason here: 70000 spaces and one digit
  // make 70001 bytes, and 65537 is the first column past the limit.
  Result<Json> large =
      ParseJson(std::string(70000, ' ') + "1", "request body", {.maxBytes = kJsonMaxBodyBytes});
  ASSERT_FALSE(large.ok());
  EXPECT_NE(large.error().message.find("request body: JSON refused at line 1, column 65537: "
                                       "70001 bytes is more than the limit of 65536"),
            std::string::npos)
      << large.error().message;
}

TEST(Json, DumpNeverThrowsOnInvalidUtf8) {
  Json value = Json::object();
  value["name"] = std::string("bad\xff");
  // The stray byte is replaced by U+FFFD, the three bytes EF BF BD, so the output is valid UTF-8.
  EXPECT_EQ(DumpCompact(value), "{\"name\":\"bad\xEF\xBF\xBD\"}");
}

TEST(Json, FloatsAreWrittenWithTheirShortestText) {
  Json value = Json::object();
  // Widened to double, 0.1f would print as 0.10000000149011612. The shortest text that still reads
  // back as the same float is 0.1. JSON has no NaN, so that becomes null.
  value["speed"] = FloatToJson(0.1f);
  value["nan"] = FloatToJson(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(DumpCompact(value), R"({"speed":0.1,"nan":null})");
  EXPECT_EQ(AsFloat(value["speed"]), 0.1f);
}

// What the preferences file relies on: float -> shortest text -> double -> float is exact.
TEST(Json, FloatTextRoundTripsForArbitraryFloats) {
  // The fixed seed makes a failing value come up again on the next run.
  Random random(2024);
  int checked = 0;
  while (checked < 100000) {
    // Random bits, rather than random values, also reach tiny, huge and negative floats.
    const uint32_t bits = random.NextU32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // Infinities and NaN have no JSON number, so they are skipped and not counted; the loop still
    // checks 100000 finite values.
    if (!std::isfinite(f))
      continue;
    ++checked;
    const Result<Json> back = ParseJson(DumpCompact(FloatToJson(f)), "round trip");
    ASSERT_TRUE(back.ok());
    ASSERT_EQ(AsFloat(*back), f) << DumpCompact(FloatToJson(f));
  }
}

// One JSON value and what each reader must make of it; nullopt means that reader refuses the
// value.
struct LenientCase {
  const char* json;
  std::optional<int32_t> asInt;
  std::optional<float> asFloat;
  std::optional<bool> asBool;
  std::optional<std::string> asString;
};

TEST(Json, LenientReadersTable) {
  // Integers may come from text, with spaces around it, or from a number with a zero fraction:
  // "2.0" gives 2 but 3.5 gives nothing. Booleans accept 1, 0 and true or false in mixed case, but
  // not 2. Only JSON strings read as text, and they keep their spaces. 2147483648 is one past the
  // int32 range yet still a float, while 1e40 is too large even for that.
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
  // 9000000000 is above the int32 maximum of 2147483647, so JsonInt must refuse it instead of
  // truncating, while JsonInt64 returns it.
  const Result<Json> obj = ParseJson(
      R"({"cash":"1500","big":"9000000000","level":4,"sound":"true","name":"Ali","rate":"0.5"})",
      "profile");
  ASSERT_TRUE(obj.ok());
  EXPECT_EQ(JsonInt(*obj, "cash"), 1500);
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
  // A value that is not an object has no members, so the lookup answers as for a missing key.
  EXPECT_EQ(JsonInt(Json(5), "cash"), std::nullopt);
  EXPECT_EQ(JsonMember(*obj, "name")->get<std::string>(), "Ali");
  // JsonMember returns a pointer, null when the key is absent, so callers must test it before use.
  EXPECT_EQ(JsonMember(*obj, "nope"), nullptr);
}

}  // namespace
}  // namespace kestrel::platform
