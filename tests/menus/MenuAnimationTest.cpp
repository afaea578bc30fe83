// The menu's authored animation presets: panels pop in when they open, the play and chest
// buttons and the notification dots keep pulsing.

#include <gtest/gtest.h>

#include <algorithm>

#include "effects/AnimationController.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

// Works on the whole menu scene. Find() looks an object up under menuObject whether it is hidden
// or not, Seconds() moves game time, and Scale() reads back what the AnimationController has done.
class MenuAnimationTest : public MenuFixture {
 protected:
  // A daily series, so that the daily reward panel stays open when shown.
  MenuAnimationTest() {
    OfflineSaveSystem::ResetProcessState();
    services.streak = {{1, 100, 0}, {2, 0, 500}, {3, 300, 0}, {4, 0, 800},
                       {5, 400, 0}, {6, 0, 900}, {7, 0, 0}};
  }
  ~MenuAnimationTest() override { OfflineSaveSystem::ResetProcessState(); }
  GameObject* Find(std::string_view path) {
    platform::Transform* t = menuObject->transform().Find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
  }
  // Turns seconds into frames of 0.02 s, the step the fixture gives the runtime. Adding 0.5 rounds
  // to the nearest frame, so a quotient just under a whole number loses none: 0.1 s runs 5 frames.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) runtime.RunFrame();
  }
  // Shows the object and every hidden panel above it, top first.
  static void ShowWithParents(GameObject& o) {
    if (platform::Transform* up = o.transform().parent())
      ShowWithParents(up->gameObject());
    o.SetActive(true);
  }
  static float Scale(const GameObject& o) { return o.transform().localScale().x; }
};

TEST_F(MenuAnimationTest, PanelsPopInFromTheirInitialScaleEachTimeTheyOpen) {
  Open();
  for (const char* path : {"EnergyPanel", "ComingSoon", "NoCash", "VideoComingSoon", "SupportPage",
                           "LoadingPanel", "NetworkPanel", "MainFrame/HomePanel/SettingPanel",
                           "RankPanel", "DailyRewardPanel", "RatePanel", "WeeklyPrize"}) {
    SCOPED_TRACE(path);
    GameObject* panel = Find(path);
    ASSERT_NE(panel, nullptr);
    const auto* pop = panel->GetComponent<AnimationController>();
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(pop->animations.size(), 1u);
    const ScaleAnimationData& authored = pop->animations[0].scale;
    // An authored start at full size would leave nothing to grow, and the checks below would prove
    // nothing.
    ASSERT_LT(authored.InitialScale.x, 1.0f);
    // The second opening shows that the scale goes back to its initial value, although the first
    // one left it at 1.
    for (int opening = 0; opening < 2; ++opening) {
      panel->SetActive(true);
      // No frame has run since SetActive, so the initial scale has to be applied during activation
      // itself. Otherwise the panel could flash at full size.
      EXPECT_FLOAT_EQ(Scale(*panel), authored.InitialScale.x) << "opening " << opening;
      Seconds(authored.duration * 0.5f);
      EXPECT_GT(Scale(*panel), authored.InitialScale.x) << "growing";
      // The extra 0.04 s is two frames of slack for rounding. A duration of 0.4 s runs 10 frames
      // and then 12, which is 0.44 s in all.
      Seconds(authored.duration * 0.5f + 0.04f);
      EXPECT_FLOAT_EQ(Scale(*panel), 1.0f) << "full size once the authored duration is over";
      EXPECT_EQ(platform::CountTweens(panel->id()), 0);
      panel->SetActive(false);
      runtime.RunFrame();
    }
  }
}

TEST_F(MenuAnimationTest, PlayAndChestButtonsAndNotificationDotsPulseWithoutEnd) {
  Open();
  for (const char* path :
       {"MainFrame/HomePanel/PlayButton", "MainFrame/HomePanel/Goals/Chest/OpenChestButton",
        "MainFrame/HomePanel/GoalsButton/GoalNotif", "MainFrame/TopBar/MainNotif",
        "DailyRewardPanel/Chest/ChestButton", "WeeklyPrize/ClaimButton"}) {
    SCOPED_TRACE(path);
    GameObject* button = Find(path);
    ASSERT_NE(button, nullptr);
    auto* pulse = button->GetComponent<AnimationController>();
    ASSERT_NE(pulse, nullptr);
    int loops = 0;
    pulse->OnLoopComplete.AddListener([&] { ++loops; });
    ShowWithParents(*button);
    const float target = pulse->animations[0].scale.targetScale.x;
    const float period = pulse->animations[0].scale.duration;
    Seconds(period * 6.0f);
    // Still swinging between rest and the authored size after several periods.
    float low = 10.0f, high = 0.0f;
    // Two whole periods are sampled frame by frame, so that both ends of the swing are caught
    // wherever it stands at the start.
    for (int i = 0; i < static_cast<int>(period * 2.0f / 0.02f); ++i) {
      runtime.RunFrame();
      low = std::min(low, Scale(*button));
      high = std::max(high, Scale(*button));
    }
    // With a target of 1.1 the low has to fall below 1.02 and the high has to pass 1.08 without
    // going over 1.1.
    EXPECT_LT(low, 1.0f + (target - 1.0f) * 0.2f);
    EXPECT_GT(high, 1.0f + (target - 1.0f) * 0.8f);
    EXPECT_LE(high, target + 1e-4f);
    EXPECT_GE(loops, 6);
  }
}

}  // namespace
}  // namespace kestrel::testing
