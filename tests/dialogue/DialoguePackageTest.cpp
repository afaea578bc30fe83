/*
 * Checks how dialogue packages are read from JSON, how a package name becomes a file path, and
 * that the shipped first conversation loads. The parser returns null on failure and adds its
 * findings to an error list passed in by the caller, while a problem it can tolerate goes to the
 * log instead. The tests therefore look at the result, the errors and the log separately.
 */
#include <gtest/gtest.h>

#include "dialogue/DialoguePackage.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::Json;

// Joins the errors one per line, both for failure messages and for searching. An empty list gives
// an empty string.
std::string Problems(const platform::ContentErrors& errors) {
  std::string all;
  for (const auto& e : errors) all += e.ToString() + "\n";
  return all;
}

// Three entries give two lines, so the line at index 1 of the package is index 2 in the document.
// The warning counts in the document, which is what someone editing the file needs. The number 0
// is accepted for a speaker and means Left.
TEST(DialoguePackageTest, ReadsLinesWithDefaultsAndSkipsNullLines) {
  platform::LogCapture log;
  platform::SetLogEcho(false);
  const Json doc = Json::parse(R"({"waveId": 4, "lines": [
      {"speaker": "Right", "text": "hi", "typingSpeedOverride": 12, "holdDuration": 2},
      null,
      {"speaker": 0, "text": "there"}]})");
  platform::ContentErrors errors;
  const auto package = ParseDialoguePackage(doc, "d.json", errors);
  platform::SetLogEcho(true);
  ASSERT_NE(package, nullptr) << Problems(errors);
  EXPECT_EQ(package->waveId, 4);
  ASSERT_EQ(package->lines.size(), 2u);
  EXPECT_EQ(package->lines[0].speaker, DialogueSide::Right);
  EXPECT_EQ(package->lines[0].typingSpeedOverride, 12.0f);
  EXPECT_EQ(package->lines[0].holdDuration, 2.0f);
  EXPECT_EQ(package->lines[1].speaker, DialogueSide::Left);
  EXPECT_EQ(package->lines[1].text, "there");
  EXPECT_EQ(package->lines[1].typingSpeedOverride, 0.0f);
  EXPECT_EQ(package->lines[1].holdDuration, 1.0f);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "d.json: lines[1]: null line skipped"));
}

// Each row breaks one rule, and the error text must contain the place given beside it. An unknown
// member such as "hold" is refused rather than ignored, so a misspelt name can't silently leave a
// default in force.
TEST(DialoguePackageTest, RefusesBadPackagesNamingWhereTheProblemIs) {
  struct Case {
    const char* json;
    const char* where;
  };
  const Case cases[] = {
      {R"({"lines": []})", "waveId"},
      {R"({"waveId": 1})", "lines"},
      {R"({"waveId": 1, "lines": [{"speaker": "Middle", "text": "x"}]})", "lines[0].speaker"},
      {R"({"waveId": 1, "lines": [{"speaker": "Left"}]})", "text"},
      {R"({"waveId": 1, "lines": [{"text": "x", "holdDuration": -1}]})", "holdDuration"},
      {R"({"waveId": 1, "lines": [{"text": "x", "hold": 1}]})", "hold"},
      {R"({"waveId": 1, "lines": [3]})", "lines[0]"},
      {R"([1])", "expected an object"},
  };
  for (const Case& c : cases) {
    platform::ContentErrors errors;
    EXPECT_EQ(ParseDialoguePackage(Json::parse(c.json), "d.json", errors), nullptr) << c.json;
    EXPECT_NE(Problems(errors).find(c.where), std::string::npos) << Problems(errors);
  }
}

// A name with a separator or a parent step, or no name at all, gives an empty path, which callers
// must take as a refusal.
TEST(DialoguePackageTest, PackageNamesStayInsideTheDialogueFolder) {
  EXPECT_EQ(DialoguePackagePath("/c", "level01"),
            std::filesystem::path("/c/dialogue/level01.json"));
  for (const char* bad : {"", "..", "../secrets", "a/b", "a\\b"})
    EXPECT_TRUE(DialoguePackagePath("/c", bad).empty()) << bad;
}

TEST(DialoguePackageTest, TheFirstLevelsConversationLoads) {
  platform::ContentErrors errors;
  const auto package = LoadDialoguePackage(
      DialoguePackagePath(std::string(KESTREL_SOURCE_DIR) + "/content", "level01"), errors);
  // Stops here on failure, since the checks below read through the pointer. The size check keeps
  // the loop from passing on an empty list.
  ASSERT_NE(package, nullptr) << Problems(errors);
  EXPECT_GE(package->lines.size(), 2u);
  for (const DialogueLine& line : package->lines)
    EXPECT_NE(line.text.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace kestrel
