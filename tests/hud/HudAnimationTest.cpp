// The fight's panels pop in and its attention buttons pulse through the authored animation
// presets: each opening plays the pop-in again, a pulse never settles, and what a panel holds is
// where the player presses once the pop-in is over.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hud/GameMenuHandler.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/weapons/CombatFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

constexpr float kPopIn = 0.25f;  // the authored pop-in time

class HudAnimationTest : public CombatFixture {
 protected:
  void SetUp() override {
    platform::PlayerPrefs::SetInt("T02", 1);
    Build(/*withHud=*/true, [this] { infos->energy = 1; });
    hud = GameMenuHandler::instance();
    ASSERT_NE(hud, nullptr);
    runtime.RunSeconds(0.5f);  // the start panel's own pop-in is over
  }
  GameObject& At(const std::string& path) {
    platform::Transform* t = hudObject->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t != nullptr ? t->gameObject() : *hudObject;
  }
  static float ScaleOf(const GameObject& go) { return go.transform().localScale().x; }

  GameMenuHandler* hud = nullptr;
};

TEST_F(HudAnimationTest, PanelsPopInToFullSizeInTheAuthoredTimeEachTimeTheyOpen) {
  struct Case {
    const char* name;
    const char* panel;
    void (*open)(GameMenuHandler&, GameObject&);
  };
  const auto reopen = [](GameMenuHandler&, GameObject& panel) {
    panel.SetActive(false);
    panel.SetActive(true);
  };
  const Case cases[] = {
      {"pause", "PanelStartPause/PauseMenu",
       [](GameMenuHandler& h, GameObject&) {
         h.ContinueGame();
         h.OpenPusMenu(false);
       }},
      {"start", "PanelStartPause/StartMenu",
       [](GameMenuHandler& h, GameObject&) {
         h.ContinueGame();
         h.OpenPusMenu(true);
       }},
      {"tutorial", "T02", reopen},
      {"complete", "PanelMissionComplete", reopen},
      {"failed", "PanelMissionFailed", reopen},
      {"video coming soon", "VideoComingSoon", reopen},
  };
  for (const Case& c : cases) {
    GameObject& panel = At(c.panel);
    for (int opening = 1; opening <= 2; ++opening) {
      SCOPED_TRACE(std::string(c.name) + ", opening " + std::to_string(opening));
      c.open(*hud, panel);
      ASSERT_TRUE(panel.activeInHierarchy());
      EXPECT_NEAR(ScaleOf(panel), 0.6f, 1e-4f) << "starts small";
      runtime.RunSeconds(kPopIn * 0.5f);
      const float halfWay = ScaleOf(panel);
      EXPECT_GT(halfWay, 0.6f);
      EXPECT_NE(halfWay, 1.0f) << "still moving half-way";
      runtime.RunSeconds(kPopIn * 0.5f + 0.02f);
      EXPECT_FLOAT_EQ(ScaleOf(panel), 1.0f) << "full size once the authored time is up";
      // A panel closed half-way opens from the start again, not from where it stopped.
      if (opening == 1) {
        c.open(*hud, panel);
        runtime.RunSeconds(kPopIn * 0.4f);
      }
    }
    panel.SetActive(false);
  }
}

TEST_F(HudAnimationTest, AttentionButtonsPulseWithoutEnd) {
  for (const char* path : {"PanelStartPause/PlayButton", "T02/TutorialPlayButton",
                           "PanelMissionComplete/VideoButton", "PanelMissionFailed/VideoButton"}) {
    SCOPED_TRACE(path);
    GameObject& button = At(path);
    for (GameObject* p = &button; p != hudObject; p = &p->transform().parent()->gameObject())
      p->SetActive(true);
    // Three seconds are five swings of 0.6 s: the pulse grows and shrinks again every time.
    float low = 2.0f, high = 0.0f, lastLow = 2.0f, lastHigh = 0.0f;
    for (int frame = 0; frame < 150; ++frame) {
      runtime.RunFrame();
      const float s = ScaleOf(button);
      low = std::min(low, s);
      high = std::max(high, s);
      if (frame >= 120) {
        lastLow = std::min(lastLow, s);
        lastHigh = std::max(lastHigh, s);
      }
    }
    EXPECT_NEAR(low, 1.0f, 0.01f);
    EXPECT_NEAR(high, 1.06f, 0.01f);
    EXPECT_GT(lastHigh - lastLow, 0.03f) << "still pulsing after five swings";
  }
}

TEST_F(HudAnimationTest, EndPanelButtonsTakePressesWhereTheyStandAfterThePopIn) {
  int leave = 0, video = 0;
  hud->ContinueGame();
  hud->CheckProgressPercent(100.0f);
  level->OpenPanelMissionComplete();
  runtime.RunSeconds(1.05f);  // the panel opens a second after the victory
  GameObject& panel = At("PanelMissionComplete");
  ASSERT_TRUE(panel.activeInHierarchy());
  runtime.RunSeconds(kPopIn + 0.05f);
  ASSERT_FLOAT_EQ(ScaleOf(panel), 1.0f);
  // Listeners of the test's own, so a press is counted without leaving the fight.
  At("PanelMissionComplete/LeaveButton").GetComponent<platform::Button>()->onClick.AddListener([&] {
    ++leave;
  });
  At("PanelMissionComplete/VideoButton").GetComponent<platform::Button>()->onClick.AddListener([&] {
    ++video;
  });
  const float pixelsPerUnit = hudObject->GetComponent<platform::Canvas>()->scaleFactor();
  for (const char* path :
       {"PanelMissionComplete/VideoButton", "PanelMissionComplete/LeaveButton"}) {
    SCOPED_TRACE(path);
    const GameObject& button = At(path);
    EXPECT_TRUE(button.activeInHierarchy());
    EXPECT_TRUE(button.GetComponent<platform::Button>()->interactable());
    const auto* rt = button.GetComponent<platform::RectTransform>();
    const platform::Rect r = rt->GetScreenRect();
    // Its authored size on screen (the video button's pulse adds at most 6 percent).
    EXPECT_NEAR(r.width / (rt->sizeDelta.x * pixelsPerUnit), 1.0f, 0.07f);
    EXPECT_NEAR(r.height / (rt->sizeDelta.y * pixelsPerUnit), 1.0f, 0.07f);
    const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    platform::InputInjector::BeginTouch(0, at);
    runtime.RunFrame();
    platform::InputInjector::EndTouch(0, at);
    runtime.RunFrame();
    // No video to show here: the notice that says so goes, as the player's tap would take it.
    if (GameObject* notice = hud->videoComingSoon.Get())
      notice->SetActive(false);
  }
  EXPECT_EQ(leave, 1);
  EXPECT_EQ(video, 1);
}

}  // namespace
}  // namespace kestrel::testing
