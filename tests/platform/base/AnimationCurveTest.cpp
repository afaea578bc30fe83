/*
 * Checks reading a curve between its keys, past its ends and with no key or one key, and the index
 * rules for inserting and removing keys. Curves come from the ready-made shapes, from AddKey or
 * from a Keyframe list, and Evaluate reads them back.
 */
#include "platform/base/AnimationCurve.h"

#include <limits>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

TEST(AnimationCurve, EaseInOutIsSmoothStep) {
  const AnimationCurve curve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 0.0f);
  // Smoothstep is 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.15625f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.75f), 0.84375f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurve, ScaledRangeAndClampingOutside) {
  const AnimationCurve curve = AnimationCurve::EaseInOut(2, 10, 4, 20);
  EXPECT_FLOAT_EQ(curve.Evaluate(3.0f), 15.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-100.0f), 10.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(100.0f), 20.0f);
}

TEST(AnimationCurve, LinearAndConstant) {
  const AnimationCurve line = AnimationCurve::Linear(0, 1, 2, 5);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 2.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 4.0f);
  EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7.0f);
}

TEST(AnimationCurve, KeysStaySortedAndDuplicatesAreRefused) {
  AnimationCurve curve;
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.0f);  // empty
  EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
  EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 10.0f);  // one key
  // The earlier time goes in front, so the new key takes index 0 and the first key moves to 1.
  EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
  EXPECT_EQ(curve.AddKey(0.5f, 8.0f), 1);
  EXPECT_EQ(curve.AddKey(0.5f, 3.0f), -1);
  ASSERT_EQ(curve.length(), 3);
  EXPECT_FLOAT_EQ(curve.keys()[1].value, 8.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 8.0f);
  curve.RemoveKey(1);
  // Without the middle key the curve runs straight from 0 to 10 again, so halfway reads 5.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5.0f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const AnimationCurve stepped({Keyframe{0, 1, 0, inf}, Keyframe{1, 3, inf, 0}});
  EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(stepped.Evaluate(1.0f), 3.0f);
}

}  // namespace
}  // namespace kestrel::platform
