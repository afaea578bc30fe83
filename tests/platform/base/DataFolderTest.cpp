/*
 * Checks file access confined to one data folder: name checking, whole-file operations, atomic
 * replacement, links, and the private modes of files and folders. Tests open a
 * ScopedTempDataFolder before they touch files, and the relative names passed to the functions
 * then resolve inside it. Results are compared with what the file system itself reports through
 * stat, a directory listing or a plain stream.
 */
#include "platform/base/DataFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  // Keeps the nine permission bits and drops the file type, so a result compares directly with
  // 0600 or 0700.
  return info.st_mode & 0777;
}

TEST(DataFolder, RefusesNamesThatLeaveTheFolder) {
  ScopedTempDataFolder folder;
  // The last name needs its explicit length of 3; built from a plain literal it would stop at the
  // zero byte and become just "a".
  const std::string unsafe[] = {"",     "/etc/passwd", "../outside", "a/../../b",
                                "a/..", "..",          "a\\b",       "a//b",
                                "./a",  "a/",          "a/./b",      std::string("a\0b", 3)};
  for (const std::string& name : unsafe) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(DataFilePath(name).ok());
    EXPECT_FALSE(WriteFile(name, "x").ok());
    EXPECT_FALSE(WriteFileAtomic(name, "x").ok());
    EXPECT_FALSE(ReadFile(name).ok());
    EXPECT_FALSE(DeleteFile(name).ok());
    EXPECT_FALSE(FileExists(name));
    EXPECT_FALSE(CopyFile("x", name).ok());
  }
  EXPECT_NE(DataFilePath("../x").error().message.find("\"../x\""), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path().parent_path() / "outside"));
  EXPECT_EQ(*DataFilePath("sub/a.json"), folder.path() / "sub" / "a.json");
  // Two leading dots are refused as a whole path part, not as the start of a longer name.
  EXPECT_EQ(*DataFilePath("..hidden"), folder.path() / "..hidden");
}

TEST(DataFolder, WholeFileOperations) {
  ScopedTempDataFolder folder;
  EXPECT_FALSE(FileExists("cards.json"));
  EXPECT_FALSE(ReadFile("cards.json").ok());
  EXPECT_NE(ReadFile("cards.json").error().message.find("cards.json"), std::string::npos);

  // The length of 12 counts 7 bytes of JSON, the zero byte and 4 of tail, so the test covers
  // content past an embedded zero.
  ASSERT_TRUE(WriteFile("cards.json", std::string("{\"a\":1}\0tail", 12)).ok());
  EXPECT_TRUE(FileExists("cards.json"));
  EXPECT_EQ(*FileSize("cards.json"), 12);
  EXPECT_EQ(*ReadFile("cards.json"), std::string("{\"a\":1}\0tail", 12));
  EXPECT_EQ(ModeOf(folder.path() / "cards.json"), 0600u);

  // The new text is shorter than the old 12 bytes, so leftovers would show if the file were not
  // cut.
  ASSERT_TRUE(WriteFile("cards.json", "short", true).ok());
  EXPECT_EQ(*ReadFile("cards.json"), "short");
  ASSERT_TRUE(FlushFile("cards.json").ok());
  ASSERT_TRUE(FlushFolder().ok());

  // The backup folder does not exist yet; the copy has to create it.
  ASSERT_TRUE(CopyFile("cards.json", "backup/cards.json").ok());
  EXPECT_EQ(*ReadFile("backup/cards.json"), "short");
  EXPECT_EQ(ModeOf(folder.path() / "backup"), 0700u);

  ASSERT_TRUE(WriteFile("other.json", "other").ok());
  ASSERT_TRUE(RenameFile("other.json", "cards.json").ok());
  EXPECT_EQ(*ReadFile("cards.json"), "other");
  EXPECT_FALSE(FileExists("other.json"));

  ASSERT_TRUE(DeleteFile("cards.json").ok());
  EXPECT_FALSE(FileExists("cards.json"));
  EXPECT_TRUE(DeleteFile("cards.json").ok());  // already gone
  EXPECT_FALSE(FileSize("cards.json").ok());
  EXPECT_FALSE(FileExists("backup"));  // a folder is not a file
  EXPECT_FALSE(ReadFile("backup").ok());
}

TEST(DataFolder, AtomicWriteLeavesOnlyTheTarget) {
  ScopedTempDataFolder folder;
  ASSERT_TRUE(WriteFileAtomic("save.json", "one").ok());
  ASSERT_TRUE(WriteFileAtomic("save.json", "two").ok());
  EXPECT_EQ(*ReadFile("save.json"), "two");
  EXPECT_EQ(ModeOf(folder.path() / "save.json"), 0600u);
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    ++entries;
    // A temporary file left behind by either write would appear here as a second entry.
    EXPECT_EQ(entry.path().filename(), "save.json");
  }
  EXPECT_EQ(entries, 1);
  // A world-readable file written by someone else becomes private once replaced.
  fs::permissions(folder.path() / "save.json", fs::perms(0644));
  ASSERT_TRUE(WriteFileAtomic("save.json", "three").ok());
  EXPECT_EQ(ModeOf(folder.path() / "save.json"), 0600u);
}

TEST(DataFolder, WriteDoesNotFollowAPlantedLink) {
  ScopedTempDataFolder folder;
  const fs::path victim = folder.path() / "victim.txt";
  { std::ofstream(victim) << "keep"; }
  fs::create_symlink(victim, folder.path() / "link.json");
  EXPECT_FALSE(WriteFile("link.json", "overwritten").ok());
  std::ifstream in(victim);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "keep");
}

TEST(DataFolder, FolderIsCreatedPrivateOnFirstUseAndRestoredAfterScope) {
  const fs::path before = DataFolderPath();
  fs::path inner;
  {
    ScopedTempDataFolder folder;
    inner = folder.path() / "deeper" / "kestrel";
    SetDataFolder(inner);
    EXPECT_FALSE(fs::exists(inner));
    ASSERT_TRUE(WriteFile("a.txt", "a").ok());
    EXPECT_EQ(ModeOf(inner), 0700u);
    EXPECT_EQ(DataFolderPath(), inner);
  }
  EXPECT_FALSE(fs::exists(inner));
  // The scope puts back the folder that was set before it, even though SetDataFolder changed it in
  // between.
  EXPECT_EQ(DataFolderPath(), before);
}

}  // namespace
}  // namespace kestrel::platform
