/*
 * Checks how a device's hardware figures become a performance level and how a quality setting
 * takes effect. The first test passes fixed devices straight to the static scoring functions; the
 * others build an AdaptiveRenderScale in a headless engine and either call it directly or run a
 * frame so that its start-up work happens. They read the outcome from the stored "quality"
 * preference, the render-quality double, the three scene groups, the recorded service calls and
 * the log. Stored levels run from 1 to 3, one above the detector's 0 to 2, while preset indices
 * run the other way, from 2 to 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/AdaptiveRenderScale.h"
#include "effects/DevicePerformanceDetector.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/present/RenderQuality.h"
#include "state/GameServices.h"
#include "state/RecordingServices.h"

namespace kestrel {
namespace {

using platform::DeviceInfo;
using platform::PlayerPrefs;

TEST(DevicePerformanceDetectorTest, ScoresAndLevels) {
  struct Case {
    DeviceInfo device;
    int score;
    int level;
  };
  // A score is the sum of points for memory, cores, frequency and graphics name, and an unmatched
  // or empty name still earns 1. The first row is 2 + 2 + 2 + 4 = 10, while {0, 7, 0, "x"} is 0 +
  // 1 + 0 + 1 = 2.
  const std::vector<Case> cases = {
      {{7800, 8, 3000, "Adreno 740"}, 10, 2},
      // A vendor mark between family and model breaks "adreno 7": 1 point, not 4.
      {{7800, 8, 3000, "Adreno (TM) 740"}, 7, 1},
      {{4000, 8, 2000, "Mali-G57 MC2"}, 6, 1},
      {{3000, 4, 1500, "PowerVR GE8320"}, 1, 0},
      // Memory: 3 above 9999, 2 from 6000, 1 from 4000.
      {{10000, 0, 0, "x"}, 4, 0},
      {{9999, 0, 0, "x"}, 3, 0},
      {{6000, 0, 0, "x"}, 3, 0},
      {{5999, 0, 0, "x"}, 2, 0},
      {{3999, 0, 0, "x"}, 1, 0},
      // Cores: 2 from 8, 1 for 6 and 7.
      {{0, 7, 0, "x"}, 2, 0},
      {{0, 6, 0, "x"}, 2, 0},
      {{0, 5, 0, "x"}, 1, 0},
      // Frequency: 2 from 2500, 1 from 1800.
      {{0, 0, 2499, "x"}, 2, 0},
      {{0, 0, 1800, "x"}, 2, 0},
      {{0, 0, 1799, "x"}, 1, 0},
      // Graphics names, searched anywhere and in any case.
      {{0, 0, 0, "ARM Mali-G78"}, 4, 0},
      {{0, 0, 0, "Samsung Xclipse 920"}, 4, 0},
      {{0, 0, 0, "Apple M1"}, 4, 0},
      {{0, 0, 0, "Adreno (TM) 640"}, 1, 0},
      {{0, 0, 0, "Adreno 640"}, 2, 0},
      {{0, 0, 0, "Adreno 740"}, 4, 0},
      {{0, 0, 0, "Mali-G68"}, 2, 0},
      {{0, 0, 0, ""}, 1, 0},
      // The level boundaries.
      {{10000, 8, 0, "mali-g52"}, 7, 1},
      {{6000, 8, 2500, "adreno 6"}, 8, 1},
      {{10000, 8, 2500, "adreno 618"}, 9, 1},
      {{6000, 6, 1800, "x"}, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DevicePerformanceDetector::Score(c.device), c.score)
        << c.device.graphicsDeviceName << " " << c.device.systemMemorySize;
    // Scores up to 5 give level 0, 6 to 9 give level 1 and 10 gives level 2; the table has rows on
    // both sides of each step.
    EXPECT_EQ(DevicePerformanceDetector::GetPerformanceLevel(c.device), c.level)
        << c.device.graphicsDeviceName;
  }
}

// A headless render-quality double of its own, the three scene groups and the recording
// services standing in for the backend.
class AdaptiveRenderScaleTest : public ::testing::Test {
 protected:
  AdaptiveRenderScaleTest() {
    platform::SetLogEcho(false);
    // Preferences are static state, so a level stored by one test would otherwise count as the
    // stored level in the next.
    PlayerPrefs::DeleteAll();
    // Both values differ from what the component sets (30 or 60 frames, vsync off), so a check
    // cannot pass on a value left untouched.
    quality.SetTargetFrameRate(0);
    quality.SetVSync(true);
    low = engine.CreateObject("low");
    medium = engine.CreateObject("medium");
    high = engine.CreateObject("high");
  }
  ~AdaptiveRenderScaleTest() override { platform::SetLogEcho(true); }

  // The object stays inactive until its groups are assigned, so the component is never active with
  // half-filled fields. Its start-up work waits for the next RunFrame, which lets a test still
  // change fields or call methods before it.
  AdaptiveRenderScale& Make(bool withLow = true) {
    platform::GameObject* object = engine.CreateObject("quality");
    object->SetActive(false);
    auto* scale = object->AddComponent<AdaptiveRenderScale>();
    if (withLow)
      scale->lowActiveObj = low;
    scale->mediumActiveObj = medium;
    scale->highActiveObj = high;
    object->SetActive(true);
    return *scale;
  }
  // The order is low, medium, high, the same as in the expected lists.
  std::vector<bool> Shown() const {
    return {low->activeSelf(), medium->activeSelf(), high->activeSelf()};
  }

  platform::HeadlessRuntime runtime;
  platform::Engine& engine = runtime.engine();
  platform::RenderQuality quality;
  RecordingServices recorder;
  // Declared after the recorder, so it is destroyed first and the installed services never outlive
  // the object they record into.
  ScopedGameServices scope{recorder.AsServices()};
  platform::GameObject *low, *medium, *high;
  platform::LogCapture log;
};

TEST_F(AdaptiveRenderScaleTest, SetQualityAppliesStoresAndSendsEachLevel) {
  struct Case {
    int level;
    int preset;
    int fps;
    std::vector<bool> shown;
    const char* line;
  };
  const Case cases[] = {{3, 0, 60, {false, false, true}, "Quality: High"},
                        {2, 1, 60, {false, true, false}, "Quality: Medium"},
                        {1, 2, 30, {true, false, false}, "Quality: Low"}};
  // No frame is run here, so whatever is recorded comes from SetQuality and not from the
  // component's start.
  AdaptiveRenderScale& scale = Make();
  for (const Case& c : cases) {
    // Cleared per level, so the check below demands exactly one send for each call.
    recorder.calls.clear();
    scale.SetQuality(c.level);
    EXPECT_EQ(PlayerPrefs::GetInt("quality"), c.level);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"NetHandler.QualitySettinf"});
    EXPECT_EQ(quality.presetIndex(), c.preset);
    EXPECT_EQ(quality.targetFrameRate(), c.fps);
    EXPECT_EQ(scale.currentQuality, c.level);
    EXPECT_EQ(Shown(), c.shown) << c.level;
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, c.line));
  }
}

TEST_F(AdaptiveRenderScaleTest, SetQualityOutsideOneToThreeDoesNothing) {
  PlayerPrefs::SetInt("quality", 2);
  AdaptiveRenderScale& scale = Make();
  // Start applies the stored level 2, which gives a known state to compare with: preset 1 and only
  // the medium group shown.
  runtime.RunFrame();
  recorder.calls.clear();
  quality.SetPreset(1);
  for (int level : {0, 4, -1}) {
    scale.SetQuality(level);
    EXPECT_EQ(PlayerPrefs::GetInt("quality"), 2);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(quality.presetIndex(), 1);
    // The outer parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  }
}

TEST_F(AdaptiveRenderScaleTest, WithoutALowGroupTheOthersAreStillHidden) {
  AdaptiveRenderScale& scale = Make(false);
  // The low group's pointer is left unset, and applying a level must skip it and still switch the
  // other two.
  scale.ApplyQuality(2);
  EXPECT_FALSE(high->activeSelf());
  EXPECT_TRUE(medium->activeSelf());
  EXPECT_TRUE(low->activeSelf());  // not this component's group
}

TEST_F(AdaptiveRenderScaleTest, FirstStartScoresTheDeviceAppliesTheWholeLevelAndStoresIt) {
  // This device scores 1, which is level 0 and is stored as 1. With no stored preference, the
  // score alone decides.
  quality.headlessDevice = {3000, 4, 1500, "other"};
  Make();
  runtime.RunFrame();
  EXPECT_FALSE(quality.vsync());
  EXPECT_EQ(PlayerPrefs::GetInt("quality"), 1);
  EXPECT_EQ(quality.presetIndex(), 2);
  EXPECT_EQ(quality.targetFrameRate(), 30);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(recorder.calls.empty());  // stored, not sent
}

TEST_F(AdaptiveRenderScaleTest, StoredLevelIsAppliedAndTheMenuCopySendsIt) {
  // A weak device on purpose: scoring it would give level 1, so preset 0 and 60 frames prove that
  // the stored 3 wins.
  quality.headlessDevice = {3000, 4, 1500, "other"};
  PlayerPrefs::SetInt("quality", 3);
  Make();
  runtime.RunFrame();
  EXPECT_EQ(quality.presetIndex(), 0);
  EXPECT_EQ(quality.targetFrameRate(), 60);
  EXPECT_TRUE(recorder.calls.empty());

  AdaptiveRenderScale& menuCopy = Make();
  // Set before the frame in which this copy starts, so its start sees the flag. The first
  // component has already started, so the single recorded call is the copy's.
  menuCopy.reapplyOnStart = true;
  runtime.RunFrame();
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"NetHandler.QualitySettinf"});
  EXPECT_EQ(PlayerPrefs::GetInt("quality"), 3);
}

TEST_F(AdaptiveRenderScaleTest, StoredLevelOutsideOneToThreeIsIgnoredWithAWarning) {
  quality.headlessDevice = {7800, 8, 3000, "Adreno 740"};
  // With 7 rejected, the device is scored as on a first start: 10 points, level 2, stored as 3
  // over the bad value.
  PlayerPrefs::SetInt("quality", 7);
  Make();
  runtime.RunFrame();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"quality\" 7"));
  EXPECT_EQ(PlayerPrefs::GetInt("quality"), 3);
  EXPECT_EQ(quality.presetIndex(), 0);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
}

}  // namespace
}  // namespace kestrel
