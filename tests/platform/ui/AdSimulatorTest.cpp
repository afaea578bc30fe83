/*
 * Plays simulated rewarded ads through the mediation interface, with time advanced by hand. A
 * request puts an ad id into filled, and showing that id sends its callbacks to events as text, so
 * tests can compare their order. The video ends by its countdown or by one of the simulator's
 * buttons. A show needs a fill first, because it uses the first id received.
 */
#include "platform/ui/AdSimulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "tests/platform/ui/UiTestScene.h"

namespace kestrel::platform::testing {
namespace {

class AdSimulatorTest : public ::testing::Test {
 protected:
  AdSimulatorTest() {
    GameObject* go = CreateObject("Ads");
    sim = go->AddComponent<AdSimulator>();
  }
  // Requests, and records what the game would hear.
  void Request() {
    AdMediation::Current()->RequestRewardedAd(
        "zone", [this](std::string_view id) { filled.emplace_back(id); });
  }
  void ShowFilled() {
    RewardedAdHandlers h;
    h.impression = [this] { events.push_back("impression"); };
    h.rewarded = [this] { events.push_back("rewarded"); };
    h.closed = [this](AdCompletion c) {
      events.push_back("closed:" + std::string(AdCompletionName(c)));
    };
    h.failed = [this](std::string_view m) { events.push_back("failed:" + std::string(m)); };
    // at(0) throws when no ad has filled, so a test must request and wait first. A test that shows
    // several ads clears filled between rounds, or it would show an old id.
    AdMediation::Current()->ShowRewardedAd(filled.at(0), std::move(h));
  }
  static void Press(Handle<GameObject> button) { button.Get()->GetComponent<Button>()->Click(); }

  UiTestScene scene;
  AdSimulator* sim = nullptr;
  std::vector<std::string> filled, events;
};

TEST_F(AdSimulatorTest, FillsAfterItsLoadOrLateOrNever) {
  struct Case {
    AdSimulator::Fill fill;
    float after;
    bool filledThen;
  };
  // The pairs bracket each load time: a normal fill lands between 0.3 and 0.6 s, a late one
  // between 11 and 12.5 s.
  for (const Case& c :
       {Case{AdSimulator::Fill::Normal, 0.3f, false}, Case{AdSimulator::Fill::Normal, 0.6f, true},
        Case{AdSimulator::Fill::LateFill, 11.0f, false},
        Case{AdSimulator::Fill::LateFill, 12.5f, true},
        Case{AdSimulator::Fill::NoFill, 60.0f, false}}) {
    SCOPED_TRACE(static_cast<int>(c.fill));
    SCOPED_TRACE(c.after);
    filled.clear();
    sim->fill = c.fill;
    Request();
    scene.runtime.RunSeconds(c.after);
    EXPECT_EQ(!filled.empty(), c.filledThen);
    scene.runtime.RunSeconds(20.0f);  // let anything pending land before the next case
  }
}

TEST_F(AdSimulatorTest, TheVideoEndsWatchedSkippedOrFailed) {
  struct Case {
    const char* ending;
    std::vector<std::string> heard;
  };
  for (const Case& c : {Case{"countdown", {"impression", "rewarded", "closed:Completed"}},
                        Case{"watch", {"impression", "rewarded", "closed:Completed"}},
                        Case{"skip", {"impression", "closed:Skipped"}},
                        Case{"fail", {"impression", "failed:simulated show failure"}}}) {
    SCOPED_TRACE(c.ending);
    filled.clear();
    events.clear();
    Request();
    // Long enough for the default fill to arrive.
    scene.runtime.RunSeconds(1.0f);
    ShowFilled();
    ASSERT_TRUE(sim->playing());
    const std::string ending = c.ending;
    if (ending == "countdown") {
      // At 4 s the video still runs; 1.5 s more makes 5.5 s, past its end.
      scene.runtime.RunSeconds(4.0f);
      EXPECT_TRUE(sim->playing()) << "five seconds of video";
      scene.runtime.RunSeconds(1.5f);
    } else if (ending == "watch") {
      Press(sim->watchButton());
    } else if (ending == "skip") {
      Press(sim->skipButton());
    } else {
      Press(sim->failButton());
    }
    EXPECT_FALSE(sim->playing());
    EXPECT_EQ(events, c.heard);
    scene.runtime.RunFrame();
  }
}

TEST_F(AdSimulatorTest, ASecondShowWhilePlayingFails) {
  Request();
  scene.runtime.RunSeconds(1.0f);
  ShowFilled();
  // The same id is shown again. The refusal reaches the second call's own failed handler, and the
  // first video goes on.
  ShowFilled();
  EXPECT_EQ(events.back(), "failed:another video is playing");
  EXPECT_TRUE(sim->playing());
}

}  // namespace
}  // namespace kestrel::platform::testing
