/*
 * Pins the layout FormatContentText gives to JSON: two-space indents, short lists of numbers,
 * booleans or nulls on one line, and other filled lists with one value per line. The tests also
 * check that values come through unchanged, that formatting the output again changes nothing, and
 * that broken text returns an error naming its source. The last test holds the shipped content
 * files to the same layout.
 */
#include "combat/ContentFormat.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/ContentFile.h"

namespace kestrel {
namespace {

TEST(ContentFormatTest, ShortNumberListsGoOnOneLineAndTheRestIsIndented) {
  const char* text = R"({"name":"Soldier","position":[0,1.5,-2],"empty":[],"none":{},)"
                     R"("path":[[1,2,3],[4,5,6]],"flags":[true,false,null],"ids":["a","b"],)"
                     R"("fields":{"hp":100}})";
  // The outer "path" list holds lists, so it is broken up while its rows stay on one line. Texts
  // break too, even when as short as "a" and "b".
  const char* expected = R"({
  "name": "Soldier",
  "position": [0, 1.5, -2],
  "empty": [],
  "none": {},
  "path": [
    [1, 2, 3],
    [4, 5, 6]
  ],
  "flags": [true, false, null],
  "ids": [
    "a",
    "b"
  ],
  "fields": {
    "hp": 100
  }
}
)";
  platform::Result<std::string> out = FormatContentText(text, "t.json");
  ASSERT_TRUE(out.ok()) << out.error().message;
  EXPECT_EQ(*out, expected);
  // Laid-out text is left as it is.
  EXPECT_EQ(*FormatContentText(*out, "t.json"), *out);
}

TEST(ContentFormatTest, ValuesSurviveToTheBit) {
  // Floats that print long, an integral float, large integers and non-ASCII text.
  const std::string text = R"({"v":[0.1,1e-7,1.0,3.4028234663852886e38,-0.0],"n":9007199254740993,)"
                           R"("u":18446744073709551615,"fa":"آسیب گلوله","esc":"a\"b\\c\n"})";
  platform::Result<std::string> out = FormatContentText(text, "t.json");
  ASSERT_TRUE(out.ok()) << out.error().message;
  // Spelling may change while the value does not: 1e-7 becomes 1e-07. 1.0 has to keep its
  // fraction, or it would read back as an integer, and -0.0 its sign.
  EXPECT_NE(out->find("[0.1, 1e-07, 1.0, 3.4028234663852886e+38, -0.0]"), std::string::npos)
      << *out;
  // 2^53 + 1 has no exact double, so it survives only if integers are not passed through floating
  // point.
  EXPECT_NE(out->find("9007199254740993"), std::string::npos);
  // 2^64 - 1, the largest uint64_t, would not fit a signed 64-bit integer.
  EXPECT_NE(out->find("18446744073709551615"), std::string::npos);
  EXPECT_NE(out->find("\"آسیب گلوله\""), std::string::npos);
  EXPECT_NE(out->find(R"("a\"b\\c\n")"), std::string::npos);
}

TEST(ContentFormatTest, ListsTooWideForOneLineKeepOneValuePerLine) {
  std::string list = "[";
  // Forty four-digit numbers with ", " between them and the brackets would need 240 characters on
  // one line.
  for (int i = 0; i < 40; ++i) list += (i ? "," : "") + std::to_string(1000 + i);
  list += "]";
  platform::Result<std::string> out = FormatContentText(R"({"table":)" + list + "}", "t.json");
  ASSERT_TRUE(out.ok());
  EXPECT_NE(out->find("\"table\": [\n    1000,\n    1001,"), std::string::npos) << *out;
}

TEST(ContentFormatTest, TextThatIsNotJsonIsRefusedWithItsSource) {
  // The list is never closed, so parsing fails. The path must be in the message, since it tells an
  // editor which file to open.
  platform::Result<std::string> out = FormatContentText("{\"a\": [1, 2,}", "levels/level03.json");
  ASSERT_FALSE(out.ok());
  EXPECT_NE(out.error().message.find("levels/level03.json"), std::string::npos)
      << out.error().message;
}

// A hand edit that breaks the layout shows here before it reaches a review.
TEST(ContentFormatTest, ShippedContentIsLaidOut) {
  const std::filesystem::path content = std::filesystem::path(KESTREL_SOURCE_DIR) / "content";
  std::vector<std::filesystem::path> files = {content / "cards.json", content / "guns.json"};
  for (const char* folder : {"levels", "templates", "weapons", "hud", "schema"}) {
    platform::Result<std::vector<std::filesystem::path>> listed =
        platform::ListContentFiles(content / folder, ".json");
    // ASSERT, because the next line reads the result and there is no list to read after a failure.
    ASSERT_TRUE(listed.ok()) << folder;
    files.insert(files.end(), listed->begin(), listed->end());
  }
  // The comparison is on the full text, so indentation and the final line break count as well as
  // the values.
  for (const auto& f : files) {
    platform::Result<std::string> text = platform::ReadContentFile(f);
    ASSERT_TRUE(text.ok());
    platform::Result<std::string> out = FormatContentText(*text, f.string());
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(*out, *text) << f << " is not laid out: run kestrel format-content";
  }
}

}  // namespace
}  // namespace kestrel
