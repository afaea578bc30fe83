/*
 * Checks on a real folder that DevStore keeps its database files private to their owner, and that
 * a failed open names the path. Each test gets its own temporary folder and a permissive umask, so
 * a narrow mode must come from the store itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/devserver/DevStore.h"

namespace kestrel::devserver {
namespace {

namespace fs = std::filesystem;

class DevStoreFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so it needs a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "kestrel-devstore-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    oldMask_ = ::umask(022);  // the usual mask: new files would be readable by everyone
  }
  // The umask belongs to the whole process, so it is put back for later tests.
  void TearDown() override {
    ::umask(oldMask_);
    fs::remove_all(folder_);
  }
  // A failed stat gives 0, which can never pass for 0600.
  static unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777u : 0u;
  }
  static void Touch(const fs::path& p, unsigned mode) {
    std::ofstream(p) << "";
    fs::permissions(p, static_cast<fs::perms>(mode));
  }
  fs::path folder_;
  mode_t oldMask_ = 0;
};

TEST_F(DevStoreFilesTest, DatabaseAndSideFilesAreOwnerOnly) {
  const fs::path db = folder_ / "dev.sqlite";
  {
    // The side files are checked while the store is open, since SQLite normally removes them on
    // the last close.
    auto store = DevStore::Open(db.string());
    ASSERT_TRUE(store) << store.error().message;
    ASSERT_TRUE((*store)->RegisterGuest(1000));  // writes go through the write-ahead log
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path p = db.string() + suffix;
      ASSERT_TRUE(fs::exists(p)) << p;
      EXPECT_EQ(Mode(p), 0600u) << p;
    }
  }
  // Files left readable by an earlier version are narrowed when the database is opened again.
  const fs::path old = folder_ / "old.sqlite";
  for (const char* suffix : {"", "-journal"}) Touch(old.string() + suffix, 0644);
  auto reopened = DevStore::Open(old.string());
  ASSERT_TRUE(reopened) << reopened.error().message;
  EXPECT_EQ(Mode(old), 0600u);
  const fs::path journal = old.string() + "-journal";
  EXPECT_TRUE(!fs::exists(journal) || Mode(journal) == 0600u) << "SQLite may drop an empty one";
}

TEST_F(DevStoreFilesTest, AFolderThatIsNotThereIsReportedByName) {
  const fs::path db = folder_ / "missing" / "dev.sqlite";
  auto store = DevStore::Open(db.string());
  ASSERT_FALSE(store);
  EXPECT_NE(store.error().message.find(db.string()), std::string::npos) << store.error().message;
}

}  // namespace
}  // namespace kestrel::devserver
