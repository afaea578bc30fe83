/*
 * Pins the exact text of the HUD formatters, including zero, rounding, zero padding and the single
 * decimal of the frame rate.
 */
#include <gtest/gtest.h>

#include "hud/HudText.h"

namespace kestrel {
namespace {

TEST(HudTextTest, Formats) {
  EXPECT_EQ(ProgressPercentText(0.0f), "");
  EXPECT_EQ(ProgressPercentText(37.6f), "38");
  EXPECT_EQ(ProgressPercentText(100.0f), "100");
  EXPECT_EQ(FriendlyPercentText(0.45f), "45");
  EXPECT_EQ(FriendlyPercentText(0.004f), "00");
  EXPECT_EQ(FriendlyPercentText(1.0f), "100");
  EXPECT_EQ(LevelNumberText(7), "07");
  EXPECT_EQ(LevelNumberText(12), "12");
  // 30 / 0.5006 is about 59.93, so one decimal gives 59.9.
  EXPECT_EQ(FrameRateText(30 / 0.5006f), "FPS: 59.9");
  EXPECT_EQ(FrameRateText(60.0f), "FPS: 60.0");
  EXPECT_EQ(EnergyText(0), "0/10");
}

}  // namespace
}  // namespace kestrel
