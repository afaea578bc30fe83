// A child process saves progress in a loop and is killed at random moments; after every kill
// the files must give the last or the previous saved state, never lose both, and never hand
// out a damaged one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

// Every field is derived from the sequence number, so a record mixed from two saves shows.
OfflineSaveData RecordNumber(int32_t n) {
  OfflineSaveData r;
  // A record without this flag does not read as valid, so its write would not verify.
  r.migrationCompleted = true;
  r.cash = n;
  r.gold = (n * 7) % 100000;
  r.playerName = "pilot-" + std::to_string(n);
  r.level = n % 50;
  r.products = OfflineSaveSystem::BundledProducts();
  r.dailyRewards = OfflineSaveSystem::DefaultDailyRewards();
  // The value depends on both numbers: save 12 gives level 3 the text {"M01":15}.
  for (int32_t level = 1; level <= 30; ++level)
    r.missions.push_back({level, "{\"M01\":" + std::to_string(n + level) + "}"});
  return r;
}

bool Consistent(const OfflineSaveData& r) {
  // Cash is the sequence number itself, so the whole expected record can be rebuilt from it. Cash
  // 12 beside the name pilot-11 would be caught.
  return r == RecordNumber(r.cash);
}

// Leaves through _exit, which skips the exit handlers and buffered output inherited from the
// parent through fork.
[[noreturn]] void SaveForever(int32_t from, int reportFd) {
  for (int32_t n = from; n < from + 1'000'000; ++n) {
    if (!OfflineSaveSystem::WriteVerified(RecordNumber(n)))
      _exit(3);
    // Reported only after the save was verified, so a number the parent reads stands for a
    // finished save.
    if (write(reportFd, &n, sizeof n) != sizeof n)
      _exit(4);
  }
  _exit(0);
}

TEST(OfflineSaveCrash, KilledWhileSavingKeepsTheLastOrPreviousState) {
  platform::ScopedTempDataFolder data;
  platform::SetLogEcho(false);
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(RecordNumber(0)));

  // Kill moments spread over about three saves.
  const auto t0 = std::chrono::steady_clock::now();
  // Afterwards the main file holds 10 and the backup 9, which is where confirmed starts.
  for (int32_t n = 1; n <= 10; ++n) ASSERT_TRUE(OfflineSaveSystem::WriteVerified(RecordNumber(n)));
  const auto perSave = (std::chrono::steady_clock::now() - t0) / 10;
  // An average save of 400 microseconds gives delays from 0 to 1200; the lower bound of 200 keeps
  // some spread when saves are very fast.
  const int64_t spreadUs = std::max<int64_t>(
      200, 3 * std::chrono::duration_cast<std::chrono::microseconds>(perSave).count());

  std::mt19937 random(20250301);
  std::uniform_int_distribution<int64_t> delay(0, spreadUs);
  constexpr int kKills = 300;
  int32_t confirmed = 10;
  int fromMain = 0, fromBackup = 0, inFlightSeen = 0, killedBeforeFinish = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      SaveForever(confirmed + 1, fds[1]);
    }
    // The parent must close its own write end, or the read loop below would wait forever instead
    // of seeing the end of the pipe.
    close(fds[1]);
    usleep(static_cast<useconds_t>(delay(random)));
    // The scope operator is needed because the loop counter is also named kill.
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    // The files are read only once the child is gone, so nothing can still be writing them.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status))
      ++killedBeforeFinish;
    else
      ADD_FAILURE() << "the saving child stopped on its own, status " << status;
    // Numbers stay in the pipe after the child's death; the last one read wins, and with none
    // confirmed keeps its value.
    int32_t reported = 0;
    while (read(fds[0], &reported, sizeof reported) == sizeof reported) confirmed = reported;
    close(fds[0]);

    std::optional<OfflineSaveData> record;
    bool fromMainFile = OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, record);
    if (!fromMainFile && !OfflineSaveSystem::TryRead(OfflineSaveSystem::BackupPath, record)) {
      FAIL() << "kill " << kill << ": both files lost";
    }
    ASSERT_TRUE(Consistent(*record)) << "kill " << kill << ": damaged record accepted";
    const int32_t got = record->cash;
    // With 12 confirmed, the main file may hold 12 or 13, and the backup also 11.
    ASSERT_TRUE(got == confirmed || got == confirmed + 1 || (!fromMainFile && got == confirmed - 1))
        << "kill " << kill << ": loaded " << got << " after " << confirmed << " was confirmed";
    (fromMainFile ? fromMain : fromBackup)++;
    if (got == confirmed + 1) {
      ++inFlightSeen;  // written and verified, killed before it could report
      confirmed = got;
    }
  }
  platform::SetLogEcho(true);
  std::printf(
      "[crash] %d kills (%d during a save loop): %d loads from the main file, %d from the "
      "backup, %d saves completed but unreported; last state %d\n",
      kKills, killedBeforeFinish, fromMain, fromBackup, inFlightSeen, confirmed);
  EXPECT_EQ(killedBeforeFinish, kKills);
}

}  // namespace
}  // namespace kestrel
