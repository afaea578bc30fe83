/*
 * Checks the logging calls through three observers: a LogCapture that records lines while it
 * lives, a sink callback, and the echo to stderr with its own minimum level. These settings are
 * reached through free functions and outlast a single test, so the fixture switches the echo off
 * before each test and on afterwards, and a test that changes the sink or the echo level puts it
 * back itself.
 */
#include "platform/base/Log.h"

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogEcho(false); }
  void TearDown() override { SetLogEcho(true); }
};

TEST_F(LogTest, CaptureRecordsLevelsAndText) {
  LogCapture capture;
  LogInfo("loaded 3 levels");
  LogWarning("missing key \"Cash\"");
  LogError("cannot open save");
  Log(LogLevel::Warning, "second warning");

  ASSERT_EQ(capture.lines().size(), 4u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.lines()[0].text, "loaded 3 levels");
  EXPECT_EQ(capture.Count(LogLevel::Warning), 2);
  EXPECT_EQ(capture.Count(LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains("\"Cash\""));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "save"));
  EXPECT_FALSE(capture.Contains(LogLevel::Info, "save"));
  capture.Clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(LogTest, CapturesNestAndStopWhenDestroyed) {
  LogCapture outer;
  {
    LogCapture inner;
    LogInfo("both");
    EXPECT_TRUE(inner.Contains("both"));
  }
  // inner is gone by now, so this line reaches outer alone and is its second.
  LogInfo("outer only");
  EXPECT_EQ(outer.lines().size(), 2u);
}

TEST_F(LogTest, SinkReceivesLines) {
  std::string seen;
  SetLogSink([&](LogLevel level, std::string_view text) {
    seen = std::string(LogLevelName(level)) + ":" + std::string(text);
  });
  LogError("boom");
  // The lambda refers to the local seen, so the sink has to go before this test returns.
  SetLogSink(nullptr);
  EXPECT_EQ(seen, "error:boom");
}

TEST_F(LogTest, EchoShowsItsLevelAndAboveWhileCapturesSeeAll) {
  struct Case {
    LogLevel least;
    const char* shown;
  };
  for (const Case& c : {Case{LogLevel::Debug, "[debug] d\n[info] i\n[warning] w\n[error] e\n"},
                        Case{LogLevel::Info, "[info] i\n[warning] w\n[error] e\n"},
                        Case{LogLevel::Warning, "[warning] w\n[error] e\n"}}) {
    SetLogEcho(true);
    SetLogEchoLevel(c.least);
    LogCapture capture;
    ::testing::internal::CaptureStderr();
    LogDebug("d");
    LogInfo("i");
    LogWarning("w");
    LogError("e");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    SetLogEchoLevel(LogLevel::Info);
    SetLogEcho(false);
    EXPECT_EQ(echoed, c.shown) << LogLevelName(c.least);
    // The level filters stderr only: in the Warning case two lines are echoed, yet the capture
    // holds all four.
    EXPECT_EQ(capture.lines().size(), 4u);
    EXPECT_EQ(capture.Count(LogLevel::Debug), 1);
  }
}

}  // namespace
}  // namespace kestrel::platform
