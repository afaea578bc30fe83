/*
 * Checks single tweens from creation to their end: easing, loops, delays, time scale, kills, and
 * the helpers that move, scale, rotate, shake or fade a target. Most tests create a tween, which
 * registers itself with the fixture's manager, step whole 1/8 s frames with Run, and compare the
 * target or a captured variable with a value worked out by hand. Others cover what happens to
 * running tweens when their object is destroyed, a scene is loaded, or a callback kills and
 * creates tweens in the middle of a tick. The last test runs without the fixture, because it needs
 * a process state in which no manager exists.
 */
#include <cmath>

#include "TweenFixture.h"
#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Time.h"

namespace kestrel::platform {
namespace {

// Compares each component within a tolerance, for results such as rotated directions where float
// rounding rules out exact equality.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TweenTest, MoveFollowsTheEaseAndCompletesOnce) {
  Transform& t = engine.CreateObject("a")->transform();
  t.SetPosition({0, 0, 0});
  int completions = 0;
  const TweenHandle move = MoveTo(t, {8, 0, 0}, 1).OnComplete([&] { ++completions; });
  Run(0.5f);
  ExpectNear(t.position(), {6, 0, 0});  // the default OutQuad: 0.75 at half-way
  EXPECT_NEAR(move.ElapsedPercentage(), 0.5f, 1e-6f);
  Run(0.5f);
  EXPECT_EQ(t.position(), glm::vec3(8, 0, 0));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(move.IsActive());
  // A stale handle does nothing, even once its slot is reused.
  const TweenHandle other = LocalMoveTo(t, {0, 0, 0}, 1);
  move.Kill();
  EXPECT_TRUE(other.IsActive());
  EXPECT_FALSE(move == other);
}

// Records and track storage are recycled: a tween made in a finished one's place must carry
// none of its settings, callbacks or values, and more tweens than the first block of records
// (some made from a callback in the middle of a tick) all run to their ends.
TEST_F(TweenTest, RecycledRecordsStartCleanAndManyTweensRun) {
  Transform& a = engine.CreateObject("a")->transform();
  int oldCallbacks = 0;
  const TweenHandle old = MoveTo(a, {1, 0, 0}, 1)
                              .SetRelative()
                              .SetDelay(0.5f)
                              .SetLoops(-1, LoopType::Yoyo)
                              .SetEase(Ease::InOutSine)
                              .OnUpdate([&] { ++oldCallbacks; })
                              .OnKill([&] { ++oldCallbacks; });
  Run(1.0f);
  old.Kill();
  Run(0.125f);  // the record and the track go back to the free lists
  // Read after the kill and one more frame, so any later rise could come only from old callbacks
  // left in a recycled record.
  const int callbacksAtKill = oldCallbacks;

  Transform& b = engine.CreateObject("b")->transform();
  b.SetPosition({0, 5, 0});
  const TweenHandle fresh = MoveTo(b, {0, 5, 4}, 1).SetEase(Ease::Linear);
  // The old handle may now point at the slot that the fresh tween took over. Neither call may
  // reach that tween, or it would miss its half-way point below.
  old.Kill();
  old.Pause();
  Run(0.5f);
  ExpectNear(b.position(), {0, 5, 2});  // absolute end, no delay, no loops
  Run(0.5f);
  EXPECT_EQ(b.position(), glm::vec3(0, 5, 4));
  EXPECT_FALSE(fresh.IsActive());
  EXPECT_EQ(oldCallbacks, callbacksAtKill);

  std::vector<float> values(100, -1.0f);
  // The index is captured by value because the setter runs after this call has returned. Each
  // tween ends at its own index, so a write that went to the wrong tween would show in the final
  // comparison.
  auto make = [&](size_t i) {
    FloatValue(0, static_cast<float>(i), 1, [&values, i](float v) { values[i] = v; });
  };
  for (size_t i = 0; i < 50; ++i) make(i);
  // Finishes in the first frame and creates fifty more tweens while the manager is still ticking.
  // They last 1 s each, so the 2 s run leaves them time to finish.
  FloatValue(0, 1, 0.125f, [](float) {}).OnComplete([&] {
    for (size_t i = 50; i < values.size(); ++i) make(i);
  });
  Run(2.0f);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(values[i], static_cast<float>(i)) << i;
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, YoyoLoopsMirrorAndCountSteps) {
  float value = -1;
  int steps = 0;
  int completions = 0;
  FloatValue(0, 10, 1, [&](float v) { value = v; })
      .SetEase(Ease::Linear)
      .SetLoops(3, LoopType::Yoyo)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++completions; });
  // A quarter of the first play gives 2.5. At 1.25 s the second play runs mirrored, so its 0.25
  // counts as 0.75 and gives 7.5; at 2.25 s the third runs forward and gives 2.5 again.
  Run(0.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  Run(1.0f);  // 1.25: on the way back
  EXPECT_FLOAT_EQ(value, 7.5f);
  EXPECT_EQ(steps, 1);
  Run(1.0f);  // 2.25: forward again
  EXPECT_FLOAT_EQ(value, 2.5f);
  EXPECT_EQ(steps, 2);
  Run(0.75f);
  EXPECT_FLOAT_EQ(value, 10);  // three plays end at the end
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(completions, 1);

  FloatValue(0, 10, 1, [&](float v) { value = v; }).SetLoops(2, LoopType::Yoyo);
  tweens.Tick(7, 7);  // one long frame: both loops and the end at once
  // An even number of yoyo plays ends where it began, so the last value is 0 and not 10.
  EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(TweenTest, RestartLoopsAndEndlessLoops) {
  float value = -1;
  FloatValue(0, 10, 1, [&](float v) { value = v; }).SetEase(Ease::Linear).SetLoops(2);
  // Without a loop type each play starts over from 0, so 0.25 s into the second play the value is
  // 2.5, not the 7.5 of a yoyo.
  Run(1.25f);
  EXPECT_FLOAT_EQ(value, 2.5f);
  Run(1.0f);
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_EQ(tweens.activeCount(), 0);

  int steps = 0;
  const TweenHandle endless = FloatValue(0, 10, 1, [&](float v) { value = v; })
                                  .SetEase(Ease::Linear)
                                  .SetLoops(-1)
                                  .OnStepComplete([&] { ++steps; });
  // Ten whole plays and half of the eleventh: ten steps reported and the value at 5.
  Run(10.5f);
  EXPECT_FLOAT_EQ(value, 5);
  EXPECT_EQ(steps, 10);
  EXPECT_TRUE(endless.IsActive());
  // An endless tween has no total length to measure against, so the share is that of the current
  // play.
  EXPECT_NEAR(endless.ElapsedPercentage(), 0.5f, 1e-5f);
  // Completing an endless tween still has a defined result: it lands on the end value and becomes
  // inactive.
  endless.Complete();
  EXPECT_FLOAT_EQ(value, 10);
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, KillByTargetReachesOnlyThatTargetsTweens) {
  GameObject* a = engine.CreateObject("a");
  GameObject* b = engine.CreateObject("b");
  MoveTo(a->transform(), {4, 0, 0}, 1).OnKill([&] { events.push_back("a move killed"); });
  ScaleTo(a->transform(), 3.0f, 1).SetEase(Ease::Linear);
  MoveTo(b->transform(), {4, 0, 0}, 1).SetEase(Ease::Linear);
  // Tweens count as soon as they are created, before any frame has stepped them.
  EXPECT_EQ(CountTweens(a->id()), 2);
  Run(0.5f);
  // The move and the scale of the first object both go, and the kill callback has run by the time
  // the call returns. The second object's move must go on to its end.
  EXPECT_EQ(KillTweens(a->transform()), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"a move killed"}));
  const glm::vec3 frozen = a->transform().position();
  Run(0.5f);
  EXPECT_EQ(a->transform().position(), frozen);
  EXPECT_EQ(b->transform().position(), glm::vec3(4, 0, 0));
  EXPECT_EQ(CountTweens(a->id()), 0);

  // Killing with complete jumps to the end first.
  ScaleTo(a->transform(), 5.0f, 1);
  Run(0.25f);
  EXPECT_EQ(KillTweens(*a, true), 1);
  EXPECT_EQ(a->transform().localScale(), glm::vec3(5));
  EXPECT_EQ(KillTweens(ObjectId{}), 0);
}

TEST_F(TweenTest, TweenOnADestroyedObjectStopsWithoutCallbacks) {
  GameObject* object = engine.CreateObject("doomed");
  // The id is copied now because it is still needed for the count after the object is destroyed.
  const ObjectId id = object->id();
  int calls = 0;
  MoveTo(object->transform(), {1, 0, 0}, 1)
      .OnUpdate([&] { ++calls; })
      .OnComplete([&] { ++calls; })
      .OnKill([&] { ++calls; });
  // The setter raises the same counter as the callbacks, so a single comparison later shows that
  // neither setters nor callbacks ran again.
  ColorTo(
      id, [] { return glm::vec4(1); }, [&](const glm::vec4&) { ++calls; }, glm::vec4(0), 1);
  Run(0.25f);
  const int before = calls;
  EXPECT_GT(before, 0);
  // Unlike an explicit kill, losing the target is silent: even OnKill is not called.
  Destroy(object);
  Run(1.0f);
  EXPECT_EQ(calls, before);
  EXPECT_EQ(CountTweens(id), 0);
  EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, NestedTweenOfADestroyedObjectLeavesTheSequenceRunning) {
  GameObject* object = engine.CreateObject("doomed");
  float value = 0;
  const TweenHandle sequence =
      NewSequence()
          .Append(MoveTo(object->transform(), {1, 0, 0}, 1))
          .Join(FloatValue(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear));
  Run(0.25f);
  Destroy(object);
  // The move has lost its object, but the joined tween keeps its place on the timeline and reads
  // 0.75 at 0.75 s. The sequence still ends at its full 1 s.
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 0.75f);
  Run(0.25f);
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
  float scaled = 0;
  float unscaled = 0;
  bool called = false;
  FloatValue(0, 1, 1, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  FloatValue(0, 1, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled();
  DelayedCall(0.5f, [&] { called = true; }).SetUnscaled();
  Run(0.25f);
  Time::SetTimeScale(0);
  // Scaled time stands still, so the first tween stays at 0.25. Unscaled time reaches 0.75, which
  // also passes the 0.5 s of the delayed call.
  Run(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(unscaled, 0.75f);
  EXPECT_TRUE(called);
  Time::SetTimeScale(0.5f);
  // Half a second at half speed adds 0.25 to the scaled tween: 0.25 + 0.25 = 0.5.
  Run(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0.5f);
  // The time scale is set through a static call rather than on the fixture's engine, so it is put
  // back to 1 for the tests that follow.
  Time::SetTimeScale(1);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
  Transform& t = engine.CreateObject("a")->transform();
  bool started = false;
  MoveTo(t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  Run(0.25f);
  t.SetPosition({6, 0, 0});  // moved by someone else during the delay
  Run(0.25f);
  EXPECT_TRUE(started);
  Run(0.5f);
  // The start is read as 6 when the delay ends, and half-way from 6 to 10 is 8. A start read at
  // creation would give 5.
  EXPECT_EQ(t.position(), glm::vec3(8, 0, 0));
}

TEST_F(TweenTest, RelativeAndFrom) {
  Transform& t = engine.CreateObject("a")->transform();
  t.SetLocalPosition({1, 1, 1});
  // Relative makes the given vector an offset from the start: (1, 1, 1) + (2, 0, 0) = (3, 1, 1).
  LocalMoveTo(t, {2, 0, 0}, 1).SetRelative();
  Run(1);
  EXPECT_EQ(t.localPosition(), glm::vec3(3, 1, 1));

  t.SetLocalScale(glm::vec3(1));
  // From swaps the ends: the tween plays from the given 0 to the scale of 1 that the object had
  // when the call was made.
  ScaleTo(t, 0.0f, 1).SetEase(Ease::Linear).From();
  EXPECT_EQ(t.localScale(), glm::vec3(0));  // applied at once
  Run(0.5f);
  EXPECT_EQ(t.localScale(), glm::vec3(0.5f));
  Run(0.5f);
  EXPECT_EQ(t.localScale(), glm::vec3(1));
}

TEST_F(TweenTest, RotateModes) {
  Transform& t = engine.CreateObject("a")->transform();
  // A turn of 360 degrees ends in the orientation it started from, so taking the shortest way
  // would not move at all. This mode goes round the full circle, which shows half-way, where the
  // object faces backwards.
  RotateTo(t, glm::vec3(0, 360, 0), 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Run(0.5f);
  ExpectNear(t.forward(), {0, 0, -1});
  Run(0.5f);
  ExpectNear(t.forward(), {0, 0, 1});

  RotateTo(t, glm::vec3(0, 90, 0), 1).SetEase(Ease::Linear);
  Run(0.5f);
  EXPECT_NEAR(t.eulerAngles().y, 45, 1e-3f);
  Run(0.5f);
  ExpectNear(t.forward(), {1, 0, 0});
}

TEST_F(TweenTest, PunchAndShakeReturnToTheStart) {
  Transform& t = engine.CreateObject("a")->transform();
  t.SetLocalScale(glm::vec3(1));
  t.SetLocalPosition({5, 0, 0});
  PunchScale(t, glm::vec3(0.5f), 0.5f, 10, 1);
  float largest = 0;
  // Seeded just before the shake is created, so that the second shake at the end can draw the same
  // random numbers.
  Random::Shared().SetSeed(99);
  ShakePosition(t, 1.0f, glm::vec3(0.3f), 10, 90).OnUpdate([&] {
    largest = std::max(largest, glm::length(t.localPosition() - glm::vec3(5, 0, 0)));
  });
  Run(0.125f);
  EXPECT_GT(t.localScale().x, 1.0f);
  Run(0.125f);
  // Taken 0.25 s into the shake, the same moment at which the repeated shake is compared below.
  const glm::vec3 midShake = t.localPosition();
  Run(1.0f);
  // Exact equality is meant: both effects must put back the very start value, not one that is
  // merely close.
  EXPECT_EQ(t.localScale(), glm::vec3(1));
  EXPECT_EQ(t.localPosition(), glm::vec3(5, 0, 0));
  EXPECT_GT(largest, 0.01f);
  // Each axis may move by at most 0.3, so the offset is at most the diagonal 0.3 * sqrt(3), about
  // 0.52. The small extra allows for rounding.
  EXPECT_LE(largest, 0.3f * std::sqrt(3.0f) + 1e-4f);

  // The same seed shakes the same way.
  Random::Shared().SetSeed(99);
  ShakePosition(t, 1.0f, glm::vec3(0.3f), 10, 90);
  Run(0.25f);
  EXPECT_EQ(t.localPosition(), midShake);
}

TEST_F(TweenTest, PathPassesThroughItsPointsAndCanFaceAlongIt) {
  Transform& t = engine.CreateObject("a")->transform();
  // The object starts at the origin, which the listed points leave out. It therefore heads along
  // +z to the first point and then along +x to the last, which is what the two facing checks look
  // at.
  PathTo(t, {{0, 0, 4}, {4, 0, 4}}, 1, PathOptions{false, true}).SetEase(Ease::Linear);
  Run(0.25f);
  EXPECT_GT(glm::dot(t.forward(), glm::vec3(0, 0, 1)), 0.5f);
  Run(0.75f);
  EXPECT_EQ(t.position(), glm::vec3(4, 0, 4));
  EXPECT_GT(glm::dot(t.forward(), glm::vec3(1, 0, 0)), 0.9f);
}

TEST_F(TweenTest, GetterSetterTweensForColourAndAlpha) {
  GameObject* owner = engine.CreateObject("image");
  glm::vec4 color(1, 1, 1, 1);
  float alpha = 1;
  ColorTo(
      owner->id(), [&] { return color; }, [&](const glm::vec4& c) { color = c; },
      glm::vec4(1, 0, 0, 1), 1)
      .SetEase(Ease::Linear);
  FadeTo(
      owner->id(), [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 0.5f)
      .SetEase(Ease::Linear);
  // The fade lasts 0.5 s and is half done, while the colour lasts 1 s and green has gone a quarter
  // of the way from 1 to 0. Both are still running, so the kill by owner finds two.
  Run(0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  EXPECT_FLOAT_EQ(color.g, 0.75f);
  EXPECT_EQ(KillTweens(*owner), 2);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  float a = 0;
  float b = 0;
  float c = 0;
  TweenHandle victim = FloatValue(0, 1, 1, [&](float v) { b = v; });
  // The IsActive check makes this happen once: the first update kills the victim and creates a
  // replacement, both while the manager is in the middle of its tick.
  FloatValue(0, 1, 1, [&](float v) { a = v; }).OnUpdate([&] {
    if (victim.IsActive()) {
      victim.Kill();
      FloatValue(0, 1, 0.25f, [&](float v) { c = v; });
    }
  });
  Run(0.125f);
  // The replacement lasts exactly these 0.25 s, so c must have reached its end value.
  Run(0.25f);
  EXPECT_GT(a, 0);
  EXPECT_EQ(c, 1);
  const float bAfterKill = b;
  Run(0.5f);
  EXPECT_EQ(b, bAfterKill);
}

TEST_F(TweenTest, SceneLoadKillsUntargetedTweensUnlessPersistent) {
  engine.RegisterScene("Next", [] {});
  bool plain = false;
  bool kept = false;
  // Neither call has a target object, so only the persistent mark decides which one outlives the
  // scene load.
  DelayedCall(1, [&] { plain = true; });
  DelayedCall(1, [&] { kept = true; }).SetPersistent();
  engine.LoadScene("Next");
  Run(1.5f);
  EXPECT_FALSE(plain);
  EXPECT_TRUE(kept);
}

TEST_F(TweenTest, HalfWayShareCountsLoops) {
  float half = -1;
  // Four plays of 0.5 s make 2 s, and the share is taken of that total, so it reaches one half at
  // 1 s and not at 0.25 s into the first play. The callback reads the handle, so the handle is
  // declared before it is set.
  TweenHandle scale = FloatValue(0, 1, 0.5f, [](float) {}).SetLoops(4);
  scale.OnUpdate([&] {
    if (half < 0 && scale.ElapsedPercentage() >= 0.5f)
      half = scale.Elapsed();
  });
  Run(2);
  EXPECT_FLOAT_EQ(half, 1.0f);
}

TEST_F(TweenTest, CustomCurveAndOvershoot) {
  float value = 0;
  // The curve climbs from 0 to 2, so half-way it gives 1, and the tween between 0 and 1 reads 1
  // there. With a plain linear ease it would read 0.5.
  FloatValue(0, 1, 1, [&](float v) { value = v; }).SetEase(AnimationCurve::Linear(0, 0, 1, 2));
  Run(0.5f);
  EXPECT_FLOAT_EQ(value, 1.0f);
  float back = 0;
  FloatValue(0, 1, 1, [&](float v) { back = v; }).SetEase(Ease::OutBack, 3.0f);
  Run(0.75f);
  // From 0 to 1 the value is the eased share itself, so it can be compared directly with the ease
  // function given the same overshoot of 3.
  EXPECT_FLOAT_EQ(back, EaseValue(Ease::OutBack, 0.75f, 3.0f));
}

TEST(TweenWithoutManager, FunctionsReturnNullHandles) {
  SetLogEcho(false);
  LogCapture capture;
  // Chained setters must accept a null handle and pass it on, so that calling code needs no check
  // when no manager exists.
  const TweenHandle handle = FloatValue(0, 1, 1, [](float) {}).SetEase(Ease::InSine);
  EXPECT_TRUE(handle.IsNull());
  EXPECT_FALSE(handle.IsActive());
  EXPECT_TRUE(capture.Contains("no TweenManager"));
  SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel::platform
