/*
 * Plays each kind of animation on an AnimationController and checks the final values together with
 * the exact order and number of its events. Listeners write into the fixture's event list, and the
 * tests step 1/8 s frames past the moments of interest. Two modes are covered: a single animation,
 * which reports half-way, loops and completion, and a combined list of presets, which completes
 * when the last started tween has. Later tests cover the automatic play flags and the reading of
 * presets from templates.
 */
#include <algorithm>

#include "EffectsFixture.h"
#include "effects/AnimationController.h"
#include "effects/EffectsComponents.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/present/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"

namespace kestrel {
namespace {

class AnimationControllerTest : public testing::EffectsTest {
 protected:
  // The object is active from the start, with listeners attached before anything is played, so the
  // start event, raised inside PlayAnimation, is not missed.
  AnimationController& Make() {
    platform::GameObject* object = engine.CreateObject("panel");
    auto* c = object->AddComponent<AnimationController>();
    Listen(*c);
    return *c;
  }
  void Listen(AnimationController& c) {
    c.OnAnimationStart.AddListener([this] { events.push_back("start"); });
    c.OnAnimationComplete.AddListener([this] { events.push_back("complete"); });
    c.OnAnimationHalfComplete.AddListener([this] { events.push_back("half"); });
    c.OnLoopComplete.AddListener([this] { events.push_back("loop"); });
    // Updates are counted apart from the list, because they come so often that they would spoil
    // the exact comparisons of event order.
    c.OnAnimationUpdate.AddListener([this] { ++updates; });
  }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(events.begin(), events.end(), name));
  }
  int updates = 0;
};

// Scale goes from 1 to 3 in the default 1 s, so at 0.5 s a linear tween stands at 2 and half-way
// has just been reached. Even a single pass raises a loop event, and it comes before completion.
TEST_F(AnimationControllerTest, SingleModeRaisesItsEventsInOrderWithHalfWayOnce) {
  AnimationController& c = Make();
  c.animationType = AnimationType::Scale;
  c.scaleEase = platform::Ease::Linear;
  c.targetScale = {3, 3, 3};
  c.PlayAnimation();
  Run(0.5f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "half"}));
  EXPECT_NEAR(c.transform().localScale().x, 2.0f, 1e-4f);
  Run(0.75f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "half", "loop", "complete"}));
  EXPECT_EQ(c.transform().localScale(), glm::vec3(3, 3, 3));
  EXPECT_GT(updates, 3);
}

// Three loops of 0.5 s make 1.5 s. At 1 s two have ended, and the third raises its loop event as
// well as the completion.
TEST_F(AnimationControllerTest, ScaleLoopsRaiseOneLoopEventEachAndOneCompletion) {
  AnimationController& c = Make();
  c.animationType = AnimationType::Scale;
  c.scaleLoops = 3;
  c.scaleDuration = 0.5f;
  c.PlayAnimation();
  Run(1.0f);
  EXPECT_EQ(Count("loop"), 2);
  EXPECT_EQ(Count("half"), 1);  // the share counts all loops: half-way is 0.75 s in
  EXPECT_EQ(Count("complete"), 0);
  Run(1.0f);
  EXPECT_EQ(Count("loop"), 3);
  EXPECT_EQ(Count("half"), 1);
  EXPECT_EQ(Count("complete"), 1);
}

// Delay and tween follow one another, 1 s each. After the first second the object has not moved at
// all, and 2.25 s is past the end of both.
TEST_F(AnimationControllerTest, SingleDelayHoldsTheTweenBack) {
  AnimationController& c = Make();
  c.animationType = AnimationType::Move;
  c.targetPosition = {4, 0, 0};
  c.singleAnimationDelay = 1.0f;
  c.PlayAnimation();
  Run(1.0f);
  EXPECT_EQ(c.transform().position(), glm::vec3(0, 0, 0));
  Run(1.25f);
  EXPECT_EQ(c.transform().position(), glm::vec3(4, 0, 0));
  EXPECT_EQ(Count("complete"), 1);
}

// At 4 units a second the first move reaches 3 in 0.75 s. Playing again must remove that tween at
// once, before another frame, or two tweens would pull at the same position. The half-way mark is
// reset for each play, which is why it is counted twice.
TEST_F(AnimationControllerTest, PlayingAgainStopsTheOldTweenAndHalfWayFiresAgain) {
  AnimationController& c = Make();
  c.animationType = AnimationType::Move;
  c.moveEase = platform::Ease::Linear;
  c.targetPosition = {4, 0, 0};
  c.relativePosition = true;
  c.PlayAnimation();
  Run(0.75f);
  EXPECT_EQ(Count("half"), 1);
  c.PlayAnimation();
  EXPECT_EQ(platform::CountTweens(c.gameObject().id()), 1);
  Run(1.25f);
  // The second move starts where the first stopped: 3 + 4, and the first never completes.
  EXPECT_NEAR(c.transform().position().x, 7.0f, 1e-4f);
  EXPECT_EQ(Count("half"), 2);
  EXPECT_EQ(Count("complete"), 1);
  EXPECT_EQ(Count("start"), 2);
}

// Scale and position are changed by hand while a rotation plays, so the reset has to restore all
// three and not just what the tween touched. The values it returns to are from before those
// changes. The extra second shows that no tween is left to turn the object again.
TEST_F(AnimationControllerTest, StopAndResetLeaveNothingRunning) {
  AnimationController& c = Make();
  c.animationType = AnimationType::Rotate;
  c.PlayAnimation();
  c.transform().SetLocalScale({2, 2, 2});
  c.transform().SetLocalPosition({1, 2, 3});
  Run(0.25f);
  c.ResetToInitial();
  Run(1.0f);
  EXPECT_EQ(c.transform().localScale(), glm::vec3(1, 1, 1));
  EXPECT_EQ(c.transform().localPosition(), glm::vec3(0, 0, 0));
  EXPECT_EQ(c.transform().localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(Count("complete"), 0);
}

TEST_F(AnimationControllerTest, FadeWithoutAnAlphaGroupAddsOneStartingFromZero) {
  AnimationController& c = Make();
  c.animationType = AnimationType::Fade;
  c.targetAlpha = 1.0f;
  c.PlayAnimation();
  // The group exists only once PlayAnimation has added it, so it is looked up afterwards. It fades
  // from 0 to 1 in 1 s and is at 0.5 half-way.
  auto* group = c.GetComponent<platform::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  Run(0.5f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
  // Stopping reaches the group's tween too.
  c.StopAnimation();
  Run(1.0f);
  EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
}

// A sprite renderer on the same object is enough for the colour kind to make its tween. Without
// one it makes none, as the next test shows.
TEST_F(AnimationControllerTest, ColourGoesToTheSpriteRenderer) {
  AnimationController& c = Make();
  auto* sprite = c.gameObject().AddComponent<platform::SpriteRenderer>();
  c.animationType = AnimationType::Color;
  c.targetColor = {0, 0, 1, 1};
  c.PlayAnimation();
  Run(1.25f);
  EXPECT_EQ(sprite->color, glm::vec4(0, 0, 1, 1));
  EXPECT_EQ(Count("complete"), 1);
}

// Kinds that make no tween (None, colour with nothing to colour): the single play ends
// silently after its start event.
TEST_F(AnimationControllerTest, SingleKindsWithoutATweenOnlyStart) {
  for (AnimationType type : {AnimationType::None, AnimationType::Color}) {
    // The list is shared by both rounds, so it is emptied to let each kind be compared with a
    // single start event.
    events.clear();
    AnimationController& c = Make();
    c.animationType = type;
    c.PlayAnimation();
    Run(2.0f);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_TRUE(c.currentTween.IsNull());
  }
}

// The presets run side by side: the scale ends at 0.5 s and the move at 0.5 + 1 = 1.5 s. The
// colour preset makes no tween and must be left out of the count, or the controller would wait for
// it forever. Half-way is not reported in this mode.
TEST_F(AnimationControllerTest, CombinedCompletesOnceWhenEveryStartedTweenHas) {
  AnimationController& c = Make();
  c.mode = AnimationMode::Combined;
  // Holds the presets' own completions alone, while the fixture's list mixes them with the
  // controller's events to show the order between the two.
  std::vector<std::string> presetEvents;
  c.animations.resize(3);
  c.animations[0].animationType = AnimationType::Scale;
  c.animations[0].scale.duration = 0.5f;
  c.animations[1].animationType = AnimationType::Move;
  c.animations[1].delay = 0.5f;
  c.animations[1].move.targetPosition = {0, 2, 0};
  c.animations[2].animationType = AnimationType::Color;  // nothing to colour: no tween
  for (int i = 0; i < 3; ++i)
    c.animations[i].OnComplete.AddListener([&, i] {
      presetEvents.push_back("done " + std::to_string(i));
      events.push_back("preset " + std::to_string(i));
    });
  c.PlayAnimation();
  // The starting scale is applied inside PlayAnimation, before a frame has run, so the object is
  // not drawn once at its old size.
  EXPECT_EQ(c.transform().localScale(), glm::vec3(0, 0, 0));  // from InitialScale
  Run(1.0f);
  EXPECT_EQ(presetEvents, std::vector<std::string>{"done 0"});
  EXPECT_EQ(Count("complete"), 0);
  // The controller's completion comes before the last preset's own event. A listener on the
  // controller can't count on that preset's listener having run.
  Run(0.75f);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "loop", "preset 0", "loop", "complete",
                                              "preset 1"}));
  EXPECT_EQ(c.transform().position(), glm::vec3(0, 2, 0));
  EXPECT_EQ(Count("half"), 0);
}

// With nothing to wait for, completion is raised inside PlayAnimation itself, with no frame run.
// This differs from single mode, where a kind without a tween never completes.
TEST_F(AnimationControllerTest, CombinedWithNoTweenAtAllCompletesAtOnce) {
  AnimationController& c = Make();
  c.mode = AnimationMode::Combined;
  c.animations.resize(2);
  c.animations[0].animationType = AnimationType::None;
  c.animations[1].animationType = AnimationType::Color;
  c.PlayAnimation();
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(AnimationControllerTest, PlayOnStartAndOnEnable) {
  platform::GameObject* object = engine.CreateObject("panel");
  // Inactive while it is configured, so that both flags are set before the controller is first
  // enabled.
  object->SetActive(false);
  auto* c = object->AddComponent<AnimationController>();
  Listen(*c);
  c->playOnStart = true;
  c->playOnEnable = true;
  c->animationType = AnimationType::Punch;
  object->SetActive(true);
  runtime.RunFrame();
  EXPECT_EQ(Count("start"), 2);  // enabled, then its first frame
  // Enabling again plays again at once, but the play on start happens a single time, so the count
  // rises by one and not two.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(Count("start"), 3);
}

// Scenes configure the controller in templates, combined presets included.
TEST_F(AnimationControllerTest, TemplatesConfigureSingleAndCombinedPresets) {
  RegisterEffectsComponents();
  const platform::ComponentType* type =
      platform::ComponentRegistry::Instance().Find("AnimationController");
  ASSERT_NE(type, nullptr);
  const platform::FieldBinding* animations = type->FindField("animations");
  ASSERT_NE(animations, nullptr);
  const platform::Json good = platform::Json::parse(R"([
      {"animationType": "Scale", "delay": 0.25,
       "scale": {"InitialScale": [0.5, 0.5, 0.5], "targetScale": [1, 1, 1], "loops": 2,
                 "easeType": "Linear", "loopType": "Yoyo"}},
      {"animationType": "Fade", "fade": {"targetAlpha": 1}}])");
  EXPECT_EQ(animations->check(good), "");
  AnimationController& c = Make();
  platform::InstantiationContext ctx(c.gameObject());
  animations->apply(c, good, ctx);
  ASSERT_EQ(c.animations.size(), 2u);
  EXPECT_EQ(c.animations[0].delay, 0.25f);
  EXPECT_EQ(c.animations[0].scale.InitialScale, glm::vec3(0.5f));
  EXPECT_EQ(c.animations[0].scale.loops, 2);
  EXPECT_EQ(c.animations[0].scale.easeType, platform::Ease::Linear);
  EXPECT_EQ(c.animations[0].scale.loopType, platform::LoopType::Yoyo);
  EXPECT_EQ(c.animations[0].scale.duration, 1.0f);  // unset: the default
  EXPECT_EQ(c.animations[1].animationType, AnimationType::Fade);
  EXPECT_EQ(c.animations[1].fade.targetAlpha, 1.0f);

  // The value must be a list even for one preset. Problems give the index and the member path,
  // such as [0].scale.targetScale for a vector with two numbers instead of three, so the author
  // can find the entry.
  const struct {
    const char* json;
    const char* problem;
  } bad[] = {
      {R"({"animationType": "Scale"})", "expected a list"},
      {R"([{"animationType": "Spin"}])", "[0].animationType"},
      {R"([{"scale": {"targetScale": [1, 1]}}])", "[0].scale.targetScale"},
      {R"([{"fade": {"alpha": 1}}])", "unknown member \"alpha\""},
      {R"([{"move": {"easeType": "Wobbly"}}])", "[0].move.easeType"},
      {R"([{"glow": {}}])", "unknown member \"glow\""},
  };
  for (const auto& b : bad)
    EXPECT_NE(animations->check(platform::Json::parse(b.json)).find(b.problem), std::string::npos)
        << b.json << ": " << animations->check(platform::Json::parse(b.json));
}

}  // namespace
}  // namespace kestrel
