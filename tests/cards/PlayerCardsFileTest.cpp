/*
 * Pins down how owned cards are kept on disk: the exact text, the backup, and what happens to
 * files that cannot be read. Save writes through a temporary file and keeps the previous main file
 * as the backup. Load tries the main file, then the backup, and moves damaged files to numbered
 * names. The tests place good or broken files directly in a temporary folder, then compare the
 * reported source and data with what is left on disk.
 */
#include "cards/PlayerCardsFile.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::LogCapture;
using platform::LogLevel;

constexpr std::string_view kMain = PlayerCardsFile::kFileName;
constexpr std::string_view kBackup = PlayerCardsFile::kBackupName;

PlayerProgressData Owned(std::vector<PlayerCardProgress> cards) {
  return {std::move(cards)};
}

std::string Read(std::string_view name) {
  auto text = platform::ReadFile(name);
  return text ? *text : std::string("<missing>");
}

// A fatal assertion may only stand in a function returning void, and it leaves just this helper: a
// failed write is reported, but the calling test goes on.
void Write(std::string_view name, std::string_view text) {
  ASSERT_TRUE(platform::WriteFile(name, text).ok());
}

class PlayerCardsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override { platform::SetLogEcho(true); }

  platform::ScopedTempDataFolder folder_;
};

TEST_F(PlayerCardsFileTest, TheFormatIsTheOwnedCardsArray) {
  PlayerCardsFile file;
  ASSERT_TRUE(file.Save(Owned({{"DR01", 3}, {"SH02", 12}})).ok());
  // The whole text is compared, so a change of indentation, member order or final newline shows up
  // here. Level 12 is written as it is, without a cap.
  EXPECT_EQ(
      Read(kMain),
      "{\n  \"ownedCards\": [\n    {\n      \"cardId\": \"DR01\",\n      \"level\": 3\n    },\n"
      "    {\n      \"cardId\": \"SH02\",\n      \"level\": 12\n    }\n  ]\n}");
  EXPECT_FALSE(platform::FileExists(PlayerCardsFile::kTempName));

  // A root without "ownedCards", and extra members, read as they are.
  Write(kMain, R"({"other": 1})");
  PlayerCardsFile::Loaded loaded = file.Load();
  // Such a file counts as a readable main file with no cards, not as a damaged one, so the backup
  // is not consulted.
  EXPECT_EQ(loaded.source, PlayerCardsFile::Source::Main);
  EXPECT_TRUE(loaded.data.ownedCards.empty());
}

TEST_F(PlayerCardsFileTest, EachSaveKeepsTheLastGoodFileAsBackup) {
  PlayerCardsFile file;
  ASSERT_TRUE(file.Save(Owned({{"DR01", 1}})).ok());
  // The first save finds no earlier main file, so there is nothing to keep as a backup.
  EXPECT_FALSE(platform::FileExists(kBackup));
  const std::string first = Read(kMain);
  ASSERT_TRUE(file.Save(Owned({{"DR01", 2}})).ok());
  EXPECT_EQ(Read(kBackup), first);
  const std::string second = Read(kMain);
  ASSERT_TRUE(file.Save(Owned({{"DR01", 3}})).ok());
  EXPECT_EQ(Read(kBackup), second);
}

TEST_F(PlayerCardsFileTest, ADamagedMainFileIsMovedAsideAndTheBackupUsed) {
  PlayerCardsFile writer;
  ASSERT_TRUE(writer.Save(Owned({{"DR01", 1}})).ok());
  // Two saves are needed to get a backup. It holds DR01 at level 1, while the main file has level
  // 2 and RE01, so the loaded data shows which file was used.
  ASSERT_TRUE(writer.Save(Owned({{"DR01", 2}, {"RE01", 1}})).ok());
  const std::string backup = Read(kBackup);

  struct Case {
    const char* name;
    const char* text;
  };
  // The cases run from broken JSON to valid JSON of the wrong shape. The last level, 3000000000,
  // is a whole number but above the 32-bit maximum of 2147483647, so it is refused and not
  // wrapped.
  const Case damaged[] = {
      {"truncated", "{\"ownedCards\": [ {\"cardId\": \"DR01\", \"le"},
      {"empty", ""},
      {"root array", "[]"},
      {"cards not an array", R"({"ownedCards": {}})"},
      {"id not a text", R"({"ownedCards": [{"cardId": 5, "level": 1}]})"},
      {"level missing", R"({"ownedCards": [{"cardId": "DR01"}]})"},
      {"level fractional", R"({"ownedCards": [{"cardId": "DR01", "level": 1.5}]})"},
      {"level beyond 32 bits", R"({"ownedCards": [{"cardId": "DR01", "level": 3000000000}]})"},
  };
  int n = 0;
  for (const Case& c : damaged) {
    ++n;
    // Both files are written again because the previous round's Load put a good main file back in
    // place.
    Write(kMain, c.text);
    Write(kBackup, backup);
    LogCapture log;
    PlayerCardsFile file;
    const PlayerCardsFile::Loaded loaded = file.Load();
    EXPECT_EQ(loaded.source, PlayerCardsFile::Source::Backup) << c.name;
    EXPECT_EQ(loaded.data, Owned({{"DR01", 1}})) << c.name;
    // Files set aside in earlier rounds stay in the folder, so round n finds 1 to n - 1 taken and
    // must use n.
    const std::string aside = std::string(kMain) + ".damaged-" + std::to_string(n);
    EXPECT_EQ(Read(aside), c.text) << c.name;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, aside)) << c.name;
    // The main file is back at once, from the backup.
    EXPECT_EQ(Read(kMain), backup) << c.name;
  }
}

TEST_F(PlayerCardsFileTest, WithoutAUsableFileNothingDamagedIsOverwritten) {
  Write(kMain, "not json");
  Write(kBackup, "{\"ownedCards\": 3}");
  LogCapture log;
  PlayerCardsFile file;
  const PlayerCardsFile::Loaded loaded = file.Load();
  EXPECT_EQ(loaded.source, PlayerCardsFile::Source::None);
  // The source is None for a first run as well; only this flag tells the two apart.
  EXPECT_TRUE(loaded.damaged);
  EXPECT_TRUE(loaded.data.ownedCards.empty());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);

  // Saving what this run gets must not touch what was set aside.
  ASSERT_TRUE(file.Save(Owned({{"MI03", 1}})).ok());
  EXPECT_EQ(Read(std::string(kMain) + ".damaged-1"), "not json");
  EXPECT_EQ(Read(std::string(kBackup) + ".damaged-1"), "{\"ownedCards\": 3}");
  // The broken main file was moved away during Load, so this save had no earlier file to turn into
  // a backup.
  EXPECT_FALSE(platform::FileExists(kBackup));
  // A second damaged file finds the next free name.
  Write(kMain, "again");
  file.Load();
  EXPECT_EQ(Read(std::string(kMain) + ".damaged-2"), "again");
}

TEST_F(PlayerCardsFileTest, ACrashBetweenTheStepsOfASaveLeavesTheBackup) {
  PlayerCardsFile file;
  ASSERT_TRUE(file.Save(Owned({{"DR01", 1}})).ok());
  ASSERT_TRUE(file.Save(Owned({{"DR01", 2}})).ok());
  // As if the main file was lost after the backup was written; a half-written temporary
  // file is never trusted.
  ASSERT_TRUE(platform::DeleteFile(kMain).ok());
  // Load must pass over this file, although it is the newest one in the folder.
  Write(PlayerCardsFile::kTempName, "{\"ownedCards\": [");
  const PlayerCardsFile::Loaded loaded = file.Load();
  EXPECT_EQ(loaded.source, PlayerCardsFile::Source::Backup);
  EXPECT_EQ(loaded.data, Owned({{"DR01", 1}}));
  // Load writes the main file back from the backup, so the next start finds a normal pair again.
  EXPECT_TRUE(platform::FileExists(kMain));
}

TEST_F(PlayerCardsFileTest, AFailedWriteKeepsTheOldFiles) {
  PlayerCardsFile file;
  ASSERT_TRUE(file.Save(Owned({{"DR01", 1}})).ok());
  ASSERT_TRUE(file.Save(Owned({{"DR01", 2}})).ok());
  const std::string main = Read(kMain), backup = Read(kBackup);
  // A folder where the temporary file goes makes the write fail even for root.
  std::filesystem::create_directory(folder_.path() / PlayerCardsFile::kTempName);
  const platform::Status saved = file.Save(Owned({{"DR01", 3}}));
  EXPECT_FALSE(saved.ok());
  EXPECT_EQ(Read(kMain), main);
  // The backup still holds level 1. If a save replaced the backup before the temporary file was
  // written, a failed save would leave level 2 in both files and lose the older state.
  EXPECT_EQ(Read(kBackup), backup);
}

TEST_F(PlayerCardsFileTest, AMissingFileIsAFirstRun) {
  PlayerCardsFile file;
  LogCapture log;
  const PlayerCardsFile::Loaded loaded = file.Load();
  EXPECT_EQ(loaded.source, PlayerCardsFile::Source::None);
  EXPECT_FALSE(loaded.damaged);
  // A first run is not a problem, so this layer logs nothing; the manager reports the missing file
  // itself.
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace kestrel
