// The desktop program ends on SIGTERM the way it ends when its window closes: it saves the
// preferences and the progress and exits normally. Runs the real `kestrel play` under the
// test's display.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/base/DataFolder.h"
#include "platform/base/PlayerPrefs.h"
#include "state/PrefsKeys.h"

namespace kestrel {
namespace {

// Starts `kestrel play --hidden` with `dataFolder` as its data folder; waits until its save file
// exists (the first frame of the loading screen has run) and a little longer, then sends
// `signal` and returns the wait status.
int PlayUntilSignal(const std::filesystem::path& dataFolder, int signal) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("KESTREL_DATA_DIR", dataFolder.c_str(), 1);
    ::setenv("KESTREL_BACKEND_URL", "http://127.0.0.1:1/", 1);
    ::execl(KESTREL_PROGRAM, KESTREL_PROGRAM, "play", "--hidden", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!std::filesystem::exists(dataFolder / "offline_save_v1.json") &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(pid, signal);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(PlayQuitTest, TerminationAndInterruptSaveAndExitNormally) {
  platform::ScopedTempDataFolder folder;
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const int status = PlayUntilSignal(folder.path(), signal);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "offline_save_v1.json"));
  // Each run counted its start in the preferences, which only reach the file when they are
  // saved: the second run read the first run's count.
  platform::PlayerPrefs::Reload();
  EXPECT_EQ(platform::PlayerPrefs::GetInt(PrefsKeys::LoginCounter), 2);
}

}  // namespace
}  // namespace kestrel
