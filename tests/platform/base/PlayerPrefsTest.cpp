/*
 * Exercises the key-value store against a real prefs.json inside a temporary data folder. Setters
 * change memory, Save writes the file, and Reload drops the memory and reads the file again, which
 * is how the tests imitate a restart. The later tests plant damaged files or a directory under
 * that name before Reload and check what was moved aside. Changing the data folder also changes
 * which store the static functions work on.
 */
#include "platform/base/PlayerPrefs.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <gtest/gtest.h>

#include "platform/base/DataFolder.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogEcho(false); }
  void TearDown() override { SetLogEcho(true); }

  // Each test gets its own fixture object and so its own folder. As a member it exists before
  // SetUp runs and is removed after TearDown, while log echo is already back on.
  ScopedTempDataFolder folder_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
  EXPECT_FALSE(PlayerPrefs::HasKey("Cash"));
  EXPECT_EQ(PlayerPrefs::GetInt("Cash", 77), 77);
  PlayerPrefs::SetInt("Cash", 1500);
  PlayerPrefs::SetInt("Negative", std::numeric_limits<int32_t>::min());
  // These floats are later compared exactly, so the text in the file must carry enough digits to
  // rebuild the same bits, even for the largest and the smallest subnormal value.
  PlayerPrefs::SetFloat("Volume", 0.1f);
  PlayerPrefs::SetFloat("Huge", std::numeric_limits<float>::max());
  PlayerPrefs::SetFloat("Tiny", std::numeric_limits<float>::denorm_min());
  PlayerPrefs::SetString("Name", "علی \"quoted\"\n");
  PlayerPrefs::SetString("کلید", "");
  EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());

  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 1500);
  EXPECT_EQ(PlayerPrefs::GetInt("Negative"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetFloat("Huge"), std::numeric_limits<float>::max());
  EXPECT_EQ(PlayerPrefs::GetFloat("Tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(PlayerPrefs::GetString("Name"), "علی \"quoted\"\n");
  EXPECT_TRUE(PlayerPrefs::HasKey("کلید"));
  // The key exists, so the stored value must win over the fallback; "default" is for absent keys
  // or keys of another type.
  EXPECT_EQ(PlayerPrefs::GetString("کلید", "default"), "");

  struct stat info {};
  ASSERT_EQ(::stat((folder_.path() / "prefs.json").c_str(), &info), 0);
  // The mask drops the file type bits and leaves the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreGoneAfterARestart) {
  PlayerPrefs::SetInt("Gold", 5);
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  PlayerPrefs::SetInt("Gold", 9);
  PlayerPrefs::SetInt("Energy", 3);
  // Gold 9 and Energy 3 were set after the last Save, so they exist only in memory and Reload
  // discards them.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Gold"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("Energy"));
}

TEST_F(PlayerPrefsTest, EachKeyHoldsOneType) {
  PlayerPrefs::SetInt("Level", 4);
  // A getter of another type does not convert the stored 4; it acts as if the key were absent and
  // returns the fallback.
  EXPECT_EQ(PlayerPrefs::GetFloat("Level", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetString("Level", "none"), "none");
  // Setting a different type replaces the entry, so the integer is gone rather than kept beside
  // the string.
  PlayerPrefs::SetString("Level", "four");
  EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("Level"), "four");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllArePersisted) {
  PlayerPrefs::SetInt("A", 1);
  PlayerPrefs::SetInt("B", 2);
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  PlayerPrefs::DeleteKey("A");
  // Deleting an absent key has no effect, and the Save that follows must still succeed.
  PlayerPrefs::DeleteKey("missing");
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("A"));
  EXPECT_EQ(PlayerPrefs::GetInt("B"), 2);
  PlayerPrefs::DeleteAll();
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  PlayerPrefs::Reload();
  EXPECT_FALSE(PlayerPrefs::HasKey("B"));
}

TEST_F(PlayerPrefsTest, NonFiniteFloatsRoundTrip) {
  // JSON has no number literal for NaN or infinity, so these need another representation in the
  // file. NaN is checked with isnan because it does not compare equal even to itself.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  PlayerPrefs::Reload();
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
}

TEST_F(PlayerPrefsTest, TheFileIsTypedAndReadable) {
  PlayerPrefs::SetInt("b", 1);
  PlayerPrefs::SetFloat("a", 0.5f);
  PlayerPrefs::SetString("c", "x");
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  // Pins the exact bytes. Keys come out sorted although b was set before a, and each value is
  // wrapped in an object naming its type, which lets a reader tell an int from a float.
  EXPECT_EQ(*ReadFile("prefs.json"),
            "{\n  \"format\": 1,\n  \"values\": {\n    \"a\": {\n      \"float\": 0.5\n    },\n"
            "    \"b\": {\n      \"int\": 1\n    },\n    \"c\": {\n      \"string\": \"x\"\n"
            "    }\n  }\n}\n");
}

// Each of these is moved aside with a warning; the store starts empty and the damaged bytes
// stay on disk untouched.
TEST_F(PlayerPrefsTest, DamagedFileIsMovedAsideNeverOverwritten) {
  // The rows cover broken syntax, a root that is not an object, another format number, a value
  // that does not match its type name, an integer beyond 32 bits, two types for one key and an
  // unknown type name. The last row passes its length because a string built from a plain literal
  // would end at the first zero byte.
  const std::string damaged[] = {
      "{\"format\": 1, \"values\": {\"Cash\": {\"int\": 15",  // cut short
      "not json at all",
      "[1, 2, 3]",
      "{\"format\": 2, \"values\": {}}",
      "{\"format\": 1, \"values\": {\"Cash\": {\"int\": \"15\"}}}",
      "{\"format\": 1, \"values\": {\"Cash\": {\"int\": 3000000000}}}",
      "{\"format\": 1, \"values\": {\"Cash\": {\"int\": 1, \"float\": 2}}}",
      "{\"format\": 1, \"values\": {\"Cash\": {\"double\": 1}}}",
      "{\"format\": 1, \"values\": {\"Cash\": {\"float\": \"fast\"}}}",
      std::string("\0\0\0\0", 4),
  };
  // Files moved aside stay in the folder, so each pass must find the next free number: the first
  // becomes prefs.json.damaged-1, the tenth prefs.json.damaged-10.
  int n = 0;
  for (const std::string& bytes : damaged) {
    SCOPED_TRACE(bytes);
    ++n;
    ASSERT_TRUE(WriteFile("prefs.json", bytes).ok());
    // A new capture per pass keeps the warning count at 1; a shared one would add up the warnings
    // of earlier rows.
    LogCapture capture;
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("Cash"));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1);
    const std::string aside = "prefs.json.damaged-" + std::to_string(n);
    EXPECT_TRUE(capture.Contains(aside));
    EXPECT_FALSE(FileExists("prefs.json"));
    EXPECT_EQ(*ReadFile(aside), bytes);
  }
  // The empty store saves normally afterwards.
  PlayerPrefs::SetInt("Cash", 1);
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 1);
}

TEST_F(PlayerPrefsTest, AFolderInThePlaceOfTheFileIsMovedAside) {
  // The name can also be taken by a directory. It has to be renamed like a damaged file, or the
  // later Save could not create prefs.json.
  fs::create_directory(folder_.path() / "prefs.json");
  LogCapture capture;
  PlayerPrefs::Reload();
  EXPECT_TRUE(capture.Contains("prefs.json.damaged-1"));
  PlayerPrefs::SetInt("x", 1);
  EXPECT_TRUE(PlayerPrefs::Save().ok());
  EXPECT_TRUE(fs::is_directory(folder_.path() / "prefs.json.damaged-1"));
}

TEST_F(PlayerPrefsTest, AnotherDataFolderIsAnotherStore) {
  PlayerPrefs::SetInt("Cash", 10);
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  {
    // While this second folder exists the static functions use an empty store. When it goes out of
    // scope the first folder is current again, and Cash reads 10 as saved before the switch.
    ScopedTempDataFolder other;
    EXPECT_FALSE(PlayerPrefs::HasKey("Cash"));
  }
  EXPECT_EQ(PlayerPrefs::GetInt("Cash"), 10);
}

}  // namespace
}  // namespace kestrel::platform
