/*
 * Checks the easing curves as functions of t, in what they share and in single values. A table of
 * curves drives the tests of end points and names, while a second table holds expected values
 * between the ends. The optional third and fourth arguments of EaseValue are covered separately:
 * one sets the amplitude or overshoot, the other the elastic period.
 */
#include "platform/base/Easing.h"

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

// The end point and name tests loop over this list, so a curve left out of it is not covered by
// them.
constexpr Ease kAll[] = {Ease::Linear,     Ease::InSine,     Ease::OutSine,    Ease::InOutSine,
                         Ease::InQuad,     Ease::OutQuad,    Ease::InOutQuad,  Ease::InCubic,
                         Ease::OutCubic,   Ease::InOutCubic, Ease::InQuart,    Ease::OutQuart,
                         Ease::InOutQuart, Ease::InQuint,    Ease::OutQuint,   Ease::InOutQuint,
                         Ease::InExpo,     Ease::OutExpo,    Ease::InOutExpo,  Ease::InCirc,
                         Ease::OutCirc,    Ease::InOutCirc,  Ease::InBack,     Ease::OutBack,
                         Ease::InOutBack,  Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
                         Ease::InBounce,   Ease::OutBounce,  Ease::InOutBounce};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndClampsT) {
  for (const Ease ease : kAll) {
    SCOPED_TRACE(std::string(EaseName(ease)));
    // Some formulas miss the ends by themselves: 2^(10(t - 1)), the usual form of InExpo, gives
    // 1/1024 at 0 and not 0.
    EXPECT_FLOAT_EQ(EaseValue(ease, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(ease, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(ease, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(EaseValue(ease, 1.5f), 1.0f);
  }
}

TEST(Easing, SymmetricCurvesPassHalfAtHalf) {
  // InOutElastic is not in this list, and one-sided curves have no reason to pass through the
  // half: InQuad gives 0.25 there.
  for (const Ease ease :
       {Ease::Linear, Ease::InOutSine, Ease::InOutQuad, Ease::InOutCubic, Ease::InOutQuart,
        Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc, Ease::InOutBack, Ease::InOutBounce}) {
    SCOPED_TRACE(std::string(EaseName(ease)));
    EXPECT_NEAR(EaseValue(ease, 0.5f), 0.5f, 1e-6f);
  }
}

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// Reference values from the textbook forms of the curves (computed independently in double).
TEST(Easing, KnownMidValues) {
  // Two rows by hand: OutExpo at 0.5 is 1 - 2^-5 = 0.96875, and InBounce at 0.5 is 1 - 0.765625 =
  // 0.234375, the mirror of OutBounce.
  const EaseCase cases[] = {
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutExpo, 0.5f, 0.96875f},      {Ease::InOutCirc, 0.25f, 0.0669873f},
      {Ease::InBack, 0.2f, -0.0464506f},    {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::OutBack, 0.8f, 1.0464506f},
      {Ease::InOutBack, 0.2f, -0.0925557f}, {Ease::InOutBack, 0.8f, 1.0925557f},
      {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.8f, 0.94f},       {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InBounce, 0.8f, 0.6975f},      {Ease::InOutBounce, 0.2f, 0.11375f},
      {Ease::InOutBounce, 0.8f, 0.88625f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-6f);
  }
}

TEST(Easing, ElasticAmplitudeAndPeriod) {
  // Amplitude 1 with period 0.3 is the textbook curve.
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.2f, 1.0f), 1.125f, 1e-5f);
  // With a quarter-period shift of 0.075 the sine at 0.5 is 0.5, so the value is 1 + 2^-5 * 0.5 =
  // 1.015625.
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.5f, 1.0f), 1.015625f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.8f, 1.0f), 1.001953125f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::InElastic, 0.5f, 1.0f), -0.015625f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::InElastic, 0.8f, 1.0f), -0.125f, 1e-5f);
  // The default overshoot doubles as a larger swing.
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.1f), 1.8461398f, 1e-5f);
  EXPECT_NEAR(EaseValue(Ease::OutElastic, 0.5f), 0.9783663f, 1e-5f);
  // A period of 0 falls back to the default rather than dividing by zero.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutElastic, 0.5f, 1.0f, 0.0f),
                  EaseValue(Ease::OutElastic, 0.5f, 1.0f, 0.3f));
}

TEST(Easing, OvershootShapesBack) {
  // With no overshoot the back term vanishes and the plain cubic is left.
  EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, 0.5f, 0.0f), EaseValue(Ease::OutCubic, 0.5f));
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f, 3.0f), EaseValue(Ease::OutBack, 0.7f));
}

TEST(Easing, ParseNamesIgnoringCase) {
  EXPECT_EQ(ParseEase("OutBack"), Ease::OutBack);
  EXPECT_EQ(ParseEase("inoutsine"), Ease::InOutSine);
  EXPECT_EQ(ParseEase("LINEAR"), Ease::Linear);
  EXPECT_EQ(ParseEase("OutBackk"), std::nullopt);
  EXPECT_EQ(ParseEase(""), std::nullopt);
  // EaseName and ParseEase have to agree, so a new curve must be known to both.
  for (const Ease ease : kAll) EXPECT_EQ(ParseEase(EaseName(ease)), ease);
}

}  // namespace
}  // namespace kestrel::platform
