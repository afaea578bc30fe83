/*
 * Checks when coroutines and scheduled calls on a component resume, by stepping the engine in 0.1
 * s frames and comparing a log or counters. A routine runs at once up to its first wait; after
 * that, frames move it on until it finishes, is stopped, or loses its owner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"

namespace kestrel::platform {
namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
 protected:
  HeadlessRuntime runtime{EngineOptions{}, 0.1f};
  Engine& engine = runtime.engine();
  Host* host = engine.CreateObject("host")->AddComponent<Host>();
  std::vector<std::string> log;
};

// The coroutine keeps a reference to the log, so the log must outlive it. The lambdas below take
// their data as parameters for a related reason: captures stay in the lambda object, not in the
// coroutine.
Routine WaitScaled(std::vector<std::string>& log, float seconds) {
  log.push_back("begin");
  co_await WaitForSeconds{seconds};
  log.push_back("after " + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, RunsAtOnceUpToFirstWaitThenResumesWhenDue) {
  // The 0.25 s wait is still short at 0.2 s and is met at 0.3 s, so it resumes in frame 3 with no
  // finer timing than a frame.
  host->StartRoutine(WaitScaled(log, 0.25f));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  runtime.RunFrames(2);  // t = 0.2
  EXPECT_EQ(log.size(), 1u);
  runtime.RunFrame();  // t = 0.3
  EXPECT_EQ(log.back(), "after 3");
}

TEST_F(RoutineTest, ScaledWaitFreezesAtTimeScaleZeroButRealtimeWaitGoesOn) {
  host->StartRoutine(WaitScaled(log, 0.15f));
  auto real = [](std::vector<std::string>& l) -> Routine {
    co_await WaitForSecondsRealtime{0.15f};
    l.push_back("real");
  };
  host->StartRoutine(real(log));
  // Five frozen frames complete only the realtime wait. The scaled one then needs two frames, 0.2
  // s against 0.15 s, and logs frame 7 because the frame count also advances at scale 0.
  engine.SetTimeScale(0.0f);
  runtime.RunFrames(5);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "real"}));
  engine.SetTimeScale(1.0f);
  runtime.RunFrames(2);
  EXPECT_EQ(log.back(), "after 7");
}

TEST_F(RoutineTest, NextFrameNestedRoutinesAndConditions) {
  bool go = false;
  auto child = [](std::vector<std::string>& l) -> Routine {
    l.push_back("child");
    co_await NextFrame{};
    l.push_back("child done");
  };
  auto parent = [&](std::vector<std::string>& l) -> Routine {
    // Awaiting a routine starts it at once, and the parent resumes in the same frame in which the
    // child ends.
    co_await child(l);
    l.push_back("parent");
    co_await WaitUntil{[&] { return go; }};
    l.push_back("released");
    co_await WaitForEndOfFrame{};
    l.push_back("end of frame");
  };
  host->StartRoutine(parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"child"}));
  runtime.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent"}));
  runtime.RunFrames(3);
  EXPECT_EQ(log.size(), 3u);
  go = true;
  runtime.RunFrame();
  EXPECT_EQ(log.back(), "end of frame");
}

TEST_F(RoutineTest, StopsWhenOwnerDestroyedOrDeactivatedOrStopped) {
  auto forever = [](int& ticks) -> Routine {
    while (true) {
      ++ticks;
      co_await NextFrame{};
    }
  };
  int a = 0, b = 0, c = 0;
  Host* other = engine.CreateObject("other")->AddComponent<Host>();
  Host* third = engine.CreateObject("third")->AddComponent<Host>();
  RoutineHandle ha = host->StartRoutine(forever(a));
  other->StartRoutine(forever(b));
  third->StartRoutine(forever(c));
  // Each count is 3: one tick on starting plus one for each of two frames.
  runtime.RunFrames(2);
  host->StopRoutine(ha);
  EXPECT_FALSE(IsRoutineRunning(ha));
  Destroy(&other->gameObject());
  third->gameObject().SetActive(false);
  runtime.RunFrames(5);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  third->gameObject().SetActive(true);
  runtime.RunFrames(2);
  EXPECT_EQ(c, 3);  // a deactivated object's routines are gone, not paused
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
  auto selfDestruct = [](Host* h, std::vector<std::string>& l) -> Routine {
    co_await NextFrame{};
    // Destroy does not cut the running routine short; it only prevents the next resume.
    Destroy(&h->gameObject());
    l.push_back("still runs to its next wait");
    co_await NextFrame{};
    l.push_back("never");
  };
  host->StartRoutine(selfDestruct(host, log));
  runtime.RunFrames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"still runs to its next wait"}));
}

TEST_F(RoutineTest, ScheduledCallsFollowScaledTimeAndCancel) {
  int once = 0, repeated = 0;
  host->Invoke(
      "once", [&] { ++once; }, 0.25f);
  // The first call is due at 0.1 s and the next ones every 0.2 s: 0.1, 0.3, 0.5.
  host->InvokeRepeating(
      "tick", [&] { ++repeated; }, 0.1f, 0.2f);
  runtime.RunFrames(3);  // t = 0.3: once fired; tick at 0.1, 0.3
  EXPECT_EQ(once, 1);
  EXPECT_EQ(repeated, 2);
  EXPECT_TRUE(host->IsInvoking("tick"));
  engine.SetTimeScale(0.0f);
  runtime.RunFrames(10);
  EXPECT_EQ(repeated, 2);
  engine.SetTimeScale(1.0f);
  runtime.RunFrames(2);  // t = 0.5
  EXPECT_EQ(repeated, 3);
  host->CancelInvoke("tick");
  runtime.RunFrames(5);
  EXPECT_EQ(repeated, 3);
  EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutineTest, ScheduledCallsStopWithTheirComponent) {
  int calls = 0;
  host->InvokeRepeating(
      "tick", [&] { ++calls; }, 0.0f, 0.1f);
  runtime.RunFrames(2);
  // Removes only the component. Its object stays, so the calls must be tied to the component
  // itself.
  Destroy(host);
  runtime.RunFrames(5);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kestrel::platform
