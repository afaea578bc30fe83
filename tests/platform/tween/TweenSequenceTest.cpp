/*
 * Checks how a sequence places its children in time and plays them: one after another, side by
 * side, looped, mirrored, nested, and stopped from inside. Each test builds a sequence by chaining
 * calls, steps the fixture's engine in frames of 1/8 s, and compares the values written by the
 * setters and the order of the callbacks with a timeline worked out by hand. Tests that call Tick
 * directly push a span of several seconds through in one step.
 */
#include "TweenFixture.h"

namespace kestrel::platform {
namespace {

using TweenSequenceTest = TweenTest;

TEST_F(TweenSequenceTest, AppendIntervalCallbackJoinAndInsertTiming) {
  float a = -1, b = -1, c = -1, d = -1;
  // The setter keeps its own copy of the pointer, because it runs in later frames, long after this
  // helper has returned.
  const auto linear = [](float to, float duration, float* out) {
    return FloatValue(0, to, duration, [out](float v) { *out = v; }).SetEase(Ease::Linear);
  };
  const TweenHandle sequence = NewSequence()
                                   .Append(linear(10, 1, &a))  // 0 .. 1
                                   .AppendInterval(0.5f)       // 1 .. 1.5
                                   .AppendCallback([&] { events.push_back("callback"); })
                                   .Append(linear(10, 1, &b))           // 1.5 .. 2.5
                                   .Join(linear(20, 0.5f, &c))          // 1.5 .. 2
                                   .Insert(0.25f, linear(4, 0.5f, &d))  // 0.25 .. 0.75
                                   .InsertCallback(2.25f, [&] { events.push_back("late"); })
                                   .OnComplete([&] { events.push_back("complete"); });
  // Only the appended parts add length: 1 + 0.5 + 1. The joined tween ends at 2, the inserted one
  // at 0.75 and the late callback sits at 2.25, all inside that span.
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);

  Run(0.5f);
  // At 0.5 s the first tween is half-way to 10, and the inserted one is 0.25 s into its 0.5 s, so
  // half-way to 4.
  EXPECT_FLOAT_EQ(a, 5);
  EXPECT_FLOAT_EQ(d, 2);
  EXPECT_FLOAT_EQ(b, -1);  // not reached: nothing written yet
  Run(0.75f);              // 1.25: inside the interval
  EXPECT_FLOAT_EQ(a, 10);
  EXPECT_FLOAT_EQ(d, 4);
  EXPECT_TRUE(events.empty());
  Run(0.25f);  // 1.5
  EXPECT_EQ(events, (std::vector<std::string>{"callback"}));
  // Both tweens begin exactly at 1.5, so this frame writes their start value 0 over the -1.
  EXPECT_FLOAT_EQ(b, 0);
  EXPECT_FLOAT_EQ(c, 0);
  Run(0.25f);  // 1.75
  EXPECT_FLOAT_EQ(b, 2.5f);
  EXPECT_FLOAT_EQ(c, 10);
  Run(0.5f);  // 2.25
  EXPECT_FLOAT_EQ(c, 20);
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "late"}));
  EXPECT_TRUE(sequence.IsActive());
  Run(0.25f);  // 2.5
  EXPECT_FLOAT_EQ(b, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"callback", "late", "complete"}));
  EXPECT_FALSE(sequence.IsActive());
  Run(1.0f);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenSequenceTest, AppendedMovesChainFromWhereThePreviousEnded) {
  GameObject* object = engine.CreateObject("box");
  Transform& t = object->transform();
  // The second move gives only its end, so it must read its start when its turn comes; read at
  // creation, it would start from x = 0. The prepended interval shifts both moves by 0.5 s, which
  // makes the whole run 2.5 s.
  NewSequence()
      .Append(MoveTo(t, {10, 0, 0}, 1).SetEase(Ease::Linear))
      .Append(MoveTo(t, {10, 10, 0}, 1).SetEase(Ease::Linear))
      .PrependInterval(0.5f);
  Run(0.5f);
  EXPECT_EQ(t.position(), glm::vec3(0, 0, 0));
  Run(1.0f);
  EXPECT_EQ(t.position(), glm::vec3(10, 0, 0));
  Run(0.5f);
  EXPECT_EQ(t.position(), glm::vec3(10, 5, 0));
  Run(0.5f);
  EXPECT_EQ(t.position(), glm::vec3(10, 10, 0));
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenSequenceTest, OneLongFrameRunsEverythingInOrder) {
  float value = 0;
  NewSequence()
      .AppendCallback([&] { events.push_back("start"); })
      .Append(FloatValue(0, 1, 1, [&](float v) { value = v; }).OnComplete([&] {
        events.push_back("first done");
      }))
      .AppendCallback([&] { events.push_back("between"); })
      .Append(FloatValue(5, 6, 1, [&](float v) { value = v; }).OnStart([&] {
        events.push_back("second start");
      }))
      .OnComplete([&] { events.push_back("complete"); });
  // One step of 10 s covers the whole 2 s. The children must still start and finish in timeline
  // order, with the callback between them, rather than jump straight to the final state.
  tweens.Tick(10, 10);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "first done", "between", "second start",
                                              "complete"}));
  EXPECT_FLOAT_EQ(value, 6);
}

TEST_F(TweenSequenceTest, RestartLoopsRewindAndRepeatCallbacks) {
  float value = -1;
  int callbacks = 0;
  int steps = 0;
  NewSequence()
      .Append(FloatValue(0, 8, 1, [&](float v) { value = v; }).SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .SetLoops(3)
      .OnStepComplete([&] { ++steps; });
  // One full play and 0.25 s of the next: the value is back at 8 * 0.25 = 2, and the callback at
  // the end of the play has run once.
  Run(1.25f);
  EXPECT_FLOAT_EQ(value, 2);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(steps, 1);
  // The long step crosses the ends of the second and third plays, and each of them still runs the
  // callback and reports its step.
  tweens.Tick(5, 5);
  EXPECT_EQ(callbacks, 3);
  EXPECT_EQ(steps, 3);
  EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweenSequenceTest, YoyoSequencePlaysItsChildrenBackwards) {
  float value = -1;
  NewSequence()
      .Append(FloatValue(0, 8, 1, [&](float v) { value = v; }).SetEase(Ease::Linear))
      .AppendInterval(1)
      .SetLoops(2, LoopType::Yoyo);
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 4);
  // One play lasts 2 s, so 2.5 s is 0.5 s into the way back and maps to 2 - 0.5 = 1.5 on the
  // forward timeline. At 3.5 s it maps to 0.5, where the value is 4.
  Run(2.0f);  // 2.5: back in the interval, mirrored
  EXPECT_FLOAT_EQ(value, 8);
  Run(1.0f);  // 3.5: half-way back
  EXPECT_FLOAT_EQ(value, 4);
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenSequenceTest, NestedSequenceAndRefusedEdits) {
  float inner = 0;
  const TweenHandle child = NewSequence().AppendInterval(0.5f).Append(
      FloatValue(0, 1, 0.5f, [&](float v) { inner = v; }).SetEase(Ease::Linear));
  const TweenHandle parent = NewSequence().AppendInterval(1).Append(child);
  EXPECT_FLOAT_EQ(parent.Duration(), 2.0f);
  // The same tween cannot go into two sequences, nor a sequence into itself.
  LogCapture capture;
  NewSequence().Append(child);
  parent.Append(parent);
  // One error for each refused call, and the parent keeps its length of 1 + 1 s.
  EXPECT_EQ(capture.Count(LogLevel::Error), 2);
  EXPECT_FLOAT_EQ(parent.Duration(), 2.0f);

  // The child starts at 1, so it is at 0.75 of its own time, 0.25 s into the inner 0.5 s tween.
  Run(1.75f);
  EXPECT_FLOAT_EQ(inner, 0.5f);
  // Started sequences stay as they are.
  parent.AppendInterval(5);
  EXPECT_FLOAT_EQ(parent.Duration(), 2.0f);
  // A nested tween is controlled through its sequence.
  child.Kill();
  EXPECT_TRUE(child.IsActive());
  Run(0.25f);
  EXPECT_FLOAT_EQ(inner, 1.0f);
  EXPECT_FALSE(parent.IsActive());
  EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenSequenceTest, KillingTheSequenceFromItsOwnCallbackStopsIt) {
  float value = 0;
  TweenHandle sequence = NewSequence();
  // The callback refers to the handle variable, which is why that is declared before the chain.
  // The kill comes at time 0, so the tween appended behind it must not write, even though the same
  // frame has time left for it.
  sequence.AppendCallback([&] { sequence.Kill(); })
      .Append(FloatValue(0, 1, 1, [&](float v) { value = v; }))
      .OnKill([&] { events.push_back("killed"); });
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"killed"}));
  EXPECT_FALSE(sequence.IsActive());
}

}  // namespace
}  // namespace kestrel::platform
