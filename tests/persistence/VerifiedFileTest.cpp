/*
 * Checks that new content goes through a temporary file and replaces the main file only once it
 * verifies, and that damaged files are set aside under numbered names. Each test has its own
 * temporary data folder, so leftovers such as a refused temporary file do not reach the next one.
 */
#include <gtest/gtest.h>

#include "persistence/VerifiedFile.h"
#include "platform/base/DataFolder.h"

namespace kestrel {
namespace {

// Content is "good:<text>" when valid.
VerifiedFile MakeFile() {
  return VerifiedFile("cards.json", "cards.backup.json",
                      [](std::string_view c) { return c.starts_with("good:"); });
}

std::string Read(std::string_view name) {
  auto r = platform::ReadFile(name);
  return r ? *r : "<missing>";
}

TEST(VerifiedFile, RotatesOnlyAGoodMainFileIntoTheBackup) {
  platform::ScopedTempDataFolder data;
  const VerifiedFile file = MakeFile();
  EXPECT_EQ(file.tempName(), "cards.json.tmp");
  ASSERT_TRUE(file.Write("good:1"));
  // The first write had no main file to rotate; this one moves good:1 into the backup before
  // good:2 takes its place.
  ASSERT_TRUE(file.Write("good:2"));
  EXPECT_EQ(Read("cards.json"), "good:2");
  EXPECT_EQ(Read("cards.backup.json"), "good:1");
  EXPECT_FALSE(platform::FileExists("cards.json.tmp"));

  // Planted directly, since Write would refuse this text.
  ASSERT_TRUE(platform::WriteFile("cards.json", "damaged"));
  ASSERT_TRUE(file.Write("good:3"));
  EXPECT_EQ(Read("cards.json"), "good:3");
  EXPECT_EQ(Read("cards.backup.json"), "good:1") << "a damaged main file is never backed up";
}

TEST(VerifiedFile, ContentThatDoesNotVerifyChangesNothing) {
  platform::ScopedTempDataFolder data;
  const VerifiedFile file = MakeFile();
  ASSERT_TRUE(file.Write("good:1"));
  // Two writes fill both the main file and the backup, so the refused third one can be shown to
  // leave both alone.
  ASSERT_TRUE(file.Write("good:2"));
  platform::Status s = file.Write("bad");
  ASSERT_FALSE(s);
  EXPECT_NE(s.error().message.find("cards.json.tmp"), std::string::npos);
  EXPECT_EQ(Read("cards.json"), "good:2");
  EXPECT_EQ(Read("cards.backup.json"), "good:1");
  EXPECT_EQ(Read("cards.json.tmp"), "bad") << "left for inspection";
}

TEST(VerifiedFile, MoveAsideKeepsEveryDamagedCopy) {
  platform::ScopedTempDataFolder data;
  ASSERT_TRUE(platform::WriteFile("cards.json", "one"));
  auto first = VerifiedFile::MoveAside("cards.json");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "cards.json.damaged-1");
  ASSERT_TRUE(platform::WriteFile("cards.json", "two"));
  // The first move freed the main name, and the number goes up to 2 so that the older copy is not
  // overwritten.
  auto second = VerifiedFile::MoveAside("cards.json");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, "cards.json.damaged-2");
  EXPECT_EQ(Read("cards.json.damaged-1"), "one");
  EXPECT_FALSE(platform::FileExists("cards.json"));
  EXPECT_FALSE(VerifiedFile::MoveAside("missing.json"));
}

}  // namespace
}  // namespace kestrel
