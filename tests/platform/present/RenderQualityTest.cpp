/*
 * Checks that a quality object becomes the current one while it lives, keeps preset indices and
 * frame rates in range, and hands the adjusted values to the hooks a front end overrides.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/present/RenderQuality.h"

namespace kestrel::platform {
namespace {

// A front-end stand-in that records what reaches it.
class RecordingQuality : public RenderQuality {
 public:
  std::vector<int> frameRates;
  std::vector<float> scales;

 protected:
  void ApplyPreset(const RenderPreset& preset, bool) override {
    scales.push_back(preset.resolutionScale);
  }
  void ApplyTargetFrameRate(int fps) override { frameRates.push_back(fps); }
};

TEST(RenderQualityTest, NewestInstanceIsCurrentAndValuesAreKeptInRange) {
  RenderQuality& before = RenderQuality::Current();
  {
    RecordingQuality front;
    EXPECT_EQ(&RenderQuality::Current(), &front);
    ASSERT_EQ(front.presets().size(), 3u);
    EXPECT_EQ(front.presets()[0].name, "High");
    EXPECT_EQ(front.presets()[2].name, "Low");
    // Highest first: each lower preset draws no more than the one above.
    for (size_t i = 1; i < front.presets().size(); ++i) {
      EXPECT_LE(front.presets()[i].resolutionScale, front.presets()[i - 1].resolutionScale);
      EXPECT_LE(front.presets()[i].effectDetail, front.presets()[i - 1].effectDetail);
    }
    // Of three presets, 7 lands on the last, index 2, and -1 on the first, index 0. Both calls
    // apply the adjusted preset, in this order, as the recorded scales show.
    front.SetPreset(7);
    EXPECT_EQ(front.presetIndex(), 2);
    front.SetPreset(-1);
    EXPECT_EQ(front.presetIndex(), 0);
    front.SetTargetFrameRate(-30);
    front.SetTargetFrameRate(30);
    // The hook receives -30 already raised to 0, and 30 unchanged.
    EXPECT_EQ(front.frameRates, (std::vector<int>{0, 30}));
    EXPECT_EQ(front.scales, (std::vector<float>{front.presets()[2].resolutionScale,
                                                front.presets()[0].resolutionScale}));
  }
  // front ended with the block, so the instance current before it takes over again.
  EXPECT_EQ(&RenderQuality::Current(), &before);
}

}  // namespace
}  // namespace kestrel::platform
