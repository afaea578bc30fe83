/*
 * Reads hand-written JSON content through strict typed readers and checks the exact problem texts
 * that come out. A ContentReader wraps a document in nodes that know their path; a refused read
 * returns nullopt and adds to the ContentErrors list the test passed in, so one pass can gather
 * several problems. Given the source text too, the reader places a problem at a line and column.
 * The last tests cover loading from disk and LocateJsonPath, which finds a path's position in raw
 * text.
 */
#include "platform/base/ContentReader.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/base/DataFolder.h"

#include "platform/base/JsonLocator.h"

namespace kestrel::platform {
namespace {

// Renders the whole list as text, so one comparison checks wording, position, number and order of
// the problems.
std::vector<std::string> Lines(const ContentErrors& errors) {
  std::vector<std::string> out;
  for (const ContentError& e : errors) out.push_back(e.ToString());
  return out;
}

// A level-shaped document laid out the way designers write them, so positions are checkable.
constexpr const char* kLevels = R"({
  "levels": [
    {"name": "one", "waves": []},
    {"name": "two",
     "waves": [
       {"units": [{"startTime": 1}, {"startTime": -2, "hp": 1.5}]}
     ]}
  ]
})";

// A member is placed at its key, a list element at its value. In the sixth line of kLevels the
// second unit opens at column 37, so its "startTime" is at 38 and its "hp" at 55. A missing member
// has no key to point at and takes the unit's own 37.
TEST(ContentReader, TypedReadsReportPathLineAndColumn) {
  ContentErrors errors;
  ContentReader reader("levels.json", errors, kLevels);
  const std::optional<Json> doc = reader.Parse();
  ASSERT_TRUE(doc);
  const ContentNode unit = reader.Root(*doc)["levels"][1]["waves"][0]["units"][1];
  EXPECT_EQ(unit.path(), "levels[1].waves[0].units[1]");
  // A value below the minimum is refused, not clamped: -2 gives nullopt and a problem.
  EXPECT_EQ(unit.Float("startTime", Need::Required, {.min = 0}), std::nullopt);
  // Being optional excuses absence only. "hp" is present as 1.5, so this read reports a problem
  // too.
  EXPECT_EQ(unit.Int("hp"), std::nullopt);
  EXPECT_EQ(unit.String("name", Need::Required), std::nullopt);
  EXPECT_EQ(unit.Int("speed"), std::nullopt);  // optional and absent: no problem
  // Absent all the way down: reported where the chain was last present.
  EXPECT_EQ(unit["a"]["b"].AsInt(Need::Required), std::nullopt);
  const ContentNode first = reader.Root(*doc)["levels"][0];
  EXPECT_EQ(first.String("name"), "one");
  // An empty list is a successful read: the result is an empty vector, not nullopt.
  EXPECT_EQ(first["waves"].AsFloats(), std::vector<float>{});
  // A path the text does not hold is placed at its nearest enclosing value.
  reader.Error("levels[1].waves[0].units[7].hp", "no such unit");
  // The last entry lands on column 9, the key "units", because that is the deepest part of
  // units[7].hp the text holds.
  EXPECT_EQ(Lines(errors),
            (std::vector<std::string>{
                "levels.json:6:38: levels[1].waves[0].units[1].startTime: expected a number of "
                "at least 0",
                "levels.json:6:55: levels[1].waves[0].units[1].hp: expected an integer",
                "levels.json:6:37: levels[1].waves[0].units[1]: missing \"name\"",
                "levels.json:6:37: levels[1].waves[0].units[1]: missing \"a\"",
                "levels.json:6:9: levels[1].waves[0].units[7].hp: no such unit",
            }));
  EXPECT_EQ(reader.errorCount(), 5u);
}

TEST(ContentReader, ValueChecksTable) {
  struct Case {
    const char* json;
    const char* read;     // which read to apply
    const char* problem;  // "" when accepted
  };
  // These reads do not convert: the text "3" and the number 3.0 are both refused as integers. The
  // int rows probe the 32-bit range, with 4294967296 (2^32) outside and -2147483648 the lowest
  // value allowed. 1e300 is a valid double, so only the narrowing to float refuses it.
  const Case cases[] = {
      {"3", "int 0..31", ""},
      {"32", "int 0..31", "expected an integer from 0 to 31"},
      {"\"3\"", "int 0..31", "expected an integer from 0 to 31"},
      {"3.0", "int", "expected an integer"},
      {"4294967296", "int", "expected an integer"},
      {"-2147483648", "int", ""},
      {"1e300", "float", "does not fit a 32-bit float"},
      {"-1e39", "float", "does not fit a 32-bit float"},
      {"3.4028234e38", "float", ""},
      {"0.5", "float 0..1", ""},
      {"1.5", "float 0..1", "expected a number from 0 to 1"},
      {"true", "float", "expected a number"},
      {"1", "bool", "expected true or false"},
      {"\"\"", "text!", "must not be empty"},
      {"7", "text", "expected a text"},
      {"[1, 2]", "vec3", "expected a list of 3 numbers"},
      {"[1, \"2\", 3]", "vec3", "expected a number"},
      {"[1, 2, 3]", "vec3", ""},
      {"[\"a\", 1]", "texts", "expected a text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " of " + c.json);
    ContentErrors errors;
    // No source text is passed here; the cases compare the bare message, which carries no
    // position.
    ContentReader reader("f.json", errors);
    const Json doc = Json::parse(c.json);
    const ContentNode node = reader.Root(doc);
    const std::string read = c.read;
    // The read is picked by exact name, so a new name in the table needs its own branch here.
    if (read == "int")
      node.AsInt();
    else if (read == "int 0..31")
      node.AsInt(Need::Required, {0, 31});
    else if (read == "float")
      node.AsFloat();
    else if (read == "float 0..1")
      node.AsFloat(Need::Required, {0, 1});
    else if (read == "bool")
      node.AsBool();
    else if (read == "text")
      node.AsString();
    else if (read == "text!")
      node.AsString(Need::Required, Empty::Refused);
    else if (read == "vec3")
      node.AsVec3();
    else if (read == "texts")
      node.AsStrings();
    if (*c.problem == '\0') {
      // The streamed text is evaluated only when the expectation fails, that is, when the list has
      // a first element to show.
      EXPECT_TRUE(errors.empty()) << Lines(errors)[0];
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].message, c.problem);
    }
  }
}

TEST(ContentReader, UnknownKeysSuggestTheNearestKnownOne) {
  struct Case {
    const char* key;
    const char* suggestion;  // "" for none
  };
  // "TITLEEN" differs from "TitleEN" in the case of four letters and still matches, so case weighs
  // little. "strtTmie" has one letter missing and two swapped. "xy" shares nothing with the
  // equally short "hp" and gets no suggestion.
  const Case cases[] = {
      {"titleEN", "TitleEN"},    {"TITLEEN", "TitleEN"}, {"startTme", "startTime"},
      {"strtTmie", "startTime"}, {"hq", "hp"},           {"xy", ""},
      {"somethingElse", ""},
  };
  const std::string_view known[] = {"TitleEN", "startTime", "hp", "InfoEN"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ContentErrors errors;
    ContentReader reader("f.json", errors);
    // "hp" is a known key and must stay silent, which leaves exactly one problem, for the other
    // key.
    const Json doc = {{"hp", 1}, {c.key, 2}};
    reader.Root(doc).CheckKeys(known);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].jsonPath, c.key);
    std::string expected = std::string("unknown member \"") + c.key + "\"";
    if (*c.suggestion != '\0')
      expected += std::string(" (did you mean \"") + c.suggestion + "\"?)";
    EXPECT_EQ(errors[0].message, expected);
  }
}

TEST(ContentReader, SyntaxErrorsAndRefusalsNameTheFileOnce) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // With 64 levels allowed, the 65th bracket is the first one refused, hence column 65. The text
  // is never closed either, but the depth refusal is what gets reported.
  std::string deep(70, '[');
  const Case cases[] = {
      {"{\n  \"a\": [1,\n  }\n}",
       "f.json:3:3: invalid JSON: syntax error while parsing value - unexpected '}'; expected "
       "'[', '{', or a literal"},
      {"\n" + deep, "f.json:2:65: refused: nested deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    ContentErrors errors;
    ContentReader reader("f.json", errors, c.text);
    EXPECT_FALSE(reader.Parse());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(), c.expected);
  }
}

TEST(ContentReader, LoadContentJsonNamesTheFileAndKeepsTheText) {
  ScopedTempDataFolder temp;
  const std::string file = (temp.path() / "t.json").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(file) << "{\"a\": [1, 2]}";
  ContentErrors errors;
  std::string text;
  const std::optional<Json> doc = LoadContentJson(file, errors, &text);
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["a"][1], 2);
  EXPECT_EQ(text, "{\"a\": [1, 2]}");

  // The file holds 13 bytes, one over this limit. A refusal for size names no line or column.
  EXPECT_FALSE(LoadContentJson(file, errors, nullptr, {.maxBytes = 12}));
  EXPECT_FALSE(LoadContentJson(file + ".missing", errors));
  // Two entries in total also prove that the successful load above added none.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].ToString(), file + ": refused: 13 bytes is more than the limit of 12");
  EXPECT_EQ(errors[1].ToString(), file + ".missing: cannot be read");
}

TEST(JsonLocator, FindsPathsThroughArraysObjectsAndStrings) {
  // The string value holds brackets, a comma and an escaped quote, which the search must skip as
  // plain text. The key written with an escape is matched in decoded form: the path for it ends in
  // a real newline.
  const std::string text =
      "{\"a\": {\"x\": \"]}[,\\\"\", \"b\": [10, [20, {\"c\": 1}], {\"d\\n\": 2}]},\n \"e\": 3}";
  struct Case {
    const char* path;
    std::optional<size_t> column;
    size_t line = 1;
  };
  const Case cases[] = {
      {"", 1},
      {"a", 2},
      {"a.b", 23},
      {"a.b[0]", 29},
      {"a.b[1][1].c", 39},
      {"a.b[2]", 49},
      {"a.b[2].d\n", 50},
      {"e", 2, 2},
      {"a.b[3]", std::nullopt},
      {"a.z", std::nullopt},
      {"e.f", std::nullopt},
      {"a.b[x]", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<TextPosition> at = LocateJsonPath(text, c.path);
    // An absent path gives nullopt; the fallback to an enclosing value is not LocateJsonPath's
    // doing. Once both sides agree on presence, c.column can be dereferenced below.
    ASSERT_EQ(at.has_value(), c.column.has_value());
    if (at) {
      EXPECT_EQ(at->line, c.line);
      EXPECT_EQ(at->column, *c.column);
    }
  }
  // Unbalanced or truncated text is searched safely.
  EXPECT_EQ(LocateJsonPath(std::string(100000, '['), "[0][0]")->column, 3u);
  EXPECT_EQ(LocateJsonPath("{\"a\": [1, ", "a[3]"), std::nullopt);
  // Columns count bytes, and the three bytes of the byte order mark are included: the brace is at
  // 4 and the key at 5.
  EXPECT_EQ(LocateJsonPath("\xEF\xBB\xBF{\"a\": 1}", "a")->column, 5u);
  EXPECT_EQ(LocateJsonPath("{\"a\": \"unterminated", "b"), std::nullopt);
}

}  // namespace
}  // namespace kestrel::platform
