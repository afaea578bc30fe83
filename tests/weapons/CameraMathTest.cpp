#include <gtest/gtest.h>

#include "weapons/CameraMath.h"

namespace kestrel {
namespace {

TEST(CameraMathTest, SensitivityGivesTheStepSpeeds) {
  struct Case {
    float a, b, s, expected;
  };
  const Case cases[] = {
      {0.2f, 0.01f, 1, 0.2f},     {0.4f, 0.02f, 1, 0.4f},  {0.7f, 0.04f, 1, 0.7f},
      {0.2f, 0.01f, 0, 0.01f},    {0.4f, 0.02f, 0, 0.02f}, {0.7f, 0.04f, 0, 0.04f},
      {0.7f, 0.04f, 0.5f, 0.37f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(RotationSpeedForSensitivity(c.a, c.b, c.s), c.expected) << c.s;
}

TEST(CameraMathTest, ZoomStepsAndSlider) {
  EXPECT_EQ(ZoomStepToSliderValue(0), 2);
  EXPECT_EQ(ZoomStepToSliderValue(2), 0);
  EXPECT_EQ(SliderValueToZoomStep(0), 2);
  EXPECT_EQ(SliderValueToZoomStep(2), 0);
  EXPECT_EQ(SliderValueToZoomStep(1.4f), 1);
  EXPECT_EQ(SliderValueToZoomStep(0.5f), 2) << "a half goes to the even neighbour 0";
  EXPECT_EQ(SliderValueToZoomStep(1.5f), 0) << "a half goes to the even neighbour 2";
  EXPECT_EQ(ZoomLabel(0), "3X");
  EXPECT_EQ(ZoomLabel(1), "2X");
  EXPECT_EQ(ZoomLabel(2), "1X");
}

TEST(CameraMathTest, PitchIsWrappedBeforeItIsClamped) {
  EXPECT_FLOAT_EQ(WrapAngle(350.0f), -10.0f);
  EXPECT_FLOAT_EQ(WrapAngle(10.0f), 10.0f);
  EXPECT_FLOAT_EQ(WrapAngle(180.0f), 180.0f);
  EXPECT_FLOAT_EQ(WrapAngle(-180.0f), 180.0f);
  EXPECT_FLOAT_EQ(WrapAngle(540.0f), 180.0f);
  // A camera looking 10 degrees up and dragged by 1 pixel stays near -10, not at +80.
  AimTarget t = ApplyDrag({0, WrapAngle(350.0f)}, 0, 1, 16.0f / 9.0f, 0.7f, -80, 80);
  EXPECT_NEAR(t.y, -10.63f, 1e-4);
}

TEST(CameraMathTest, DragTurnsByTheFormula) {
  // Up by 100 pixels at step 2 with full sensitivity: 100 x 0.7 x 0.9 = 63 degrees lower.
  AimTarget t = ApplyDrag({0, 0}, 0, 100, 16.0f / 9.0f, 0.7f, -80, 80);
  EXPECT_FLOAT_EQ(t.y, -63.0f);
  t = ApplyDrag(t, 0, 100, 16.0f / 9.0f, 0.7f, -80, 80);
  EXPECT_FLOAT_EQ(t.y, -80.0f);
  // Yaw scales with the aspect and has no limit.
  t = ApplyDrag({350, 0}, 1000, 0, 2.0f, 0.7f, -80, 80);
  EXPECT_FLOAT_EQ(t.x, 1610.0f);  // 350 + 1000 x 2 x 0.63
}

}  // namespace
}  // namespace kestrel
