/*
 * Checks that jobs shared out among processes deliver their text to the caller, that a killed
 * worker turns into an error naming its job, and that output files are written whole.
 * RunInWorkerProcesses takes a job count, a worker count, a function that makes each job's text
 * and one that receives it; the receiver runs in the calling process, which is why the tests can
 * collect into local variables.
 */
#include "platform/base/WorkerProcesses.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

#include "platform/base/OutputFile.h"
#include "platform/base/Result.h"

namespace kestrel::platform {
namespace {

// Every job runs once, in some process other than this one, and its text comes back whole
// (long, with newlines and NUL bytes) to the job that made it.
TEST(WorkerProcessesTest, EveryJobComesBackToItsNumber) {
  const pid_t parent = getpid();
  for (int workers : {1, 3}) {
    std::map<int, std::string> results;
    const Status s = RunInWorkerProcesses(
        20, workers,
        [&](int job) {
          // Sizes grow with the job number, up to 19 * 997 = 18943 filler bytes, so a result cut
          // short or given to the wrong job fails the length check.
          std::string text = std::to_string(job) + "\n" + std::string(job * 997, 'x');
          text.push_back('\0');
          text += getpid() == parent ? "here" : "child";
          return text;
        },
        [&](int job, std::string_view text) {
          EXPECT_FALSE(results.count(job)) << "job " << job << " twice";
          results[job] = std::string(text);
        });
    ASSERT_TRUE(s.ok()) << s.error().message;
    ASSERT_EQ(results.size(), 20u);
    for (const auto& [job, text] : results) {
      // With one worker the jobs run in the calling process; with three they run in children.
      const std::string where = workers == 1 ? "here" : "child";
      EXPECT_EQ(text.size(), std::to_string(job).size() + 1 + job * 997 + 1 + where.size());
      EXPECT_EQ(text.rfind(where), text.size() - where.size()) << "job " << job;
    }
  }
}

TEST(WorkerProcessesTest, AWorkerThatDiesIsReportedWithItsJob) {
  int delivered = 0;
  const Status s = RunInWorkerProcesses(
      12, 2,
      [](int job) {
        if (job == 5)
          std::raise(SIGKILL);
        return std::string("ok");
      },
      [&](int, std::string_view) { ++delivered; });
  ASSERT_FALSE(s.ok());
  // Jobs count from 0 but the message counts from 1, so job 5 reads as job 6.
  EXPECT_NE(s.error().message.find("during job 6 of 12"), std::string::npos) << s.error().message;
  EXPECT_NE(s.error().message.find("signal 9"), std::string::npos) << s.error().message;
  EXPECT_GE(delivered, 5) << "results that came in before it stand";
  EXPECT_LT(delivered, 12);
}

TEST(OutputFileTest, WritesWholeFilesInNewFolders) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kestrel_out_" + std::to_string(getpid()));
  const std::filesystem::path file = dir / "a" / "b.txt";
  ASSERT_TRUE(WriteOutputFile(file, "first").ok());
  ASSERT_TRUE(WriteOutputFile(file, "second").ok());
  // Six bytes is "second" alone: the later write replaces the file, where appending would give 11.
  EXPECT_EQ(std::filesystem::file_size(file), 6u);
  EXPECT_FALSE(std::filesystem::exists(dir / "a" / "b.txt.tmp"));
  // A folder where the file should be: refused with the path named.
  const Status refused = WriteOutputFile(dir / "a", "x");
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find((dir / "a").string()), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel::platform
