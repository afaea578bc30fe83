/*
 * Drives a DialogueManager through whole conversations in simulated time and checks what the
 * player would see: portrait and box positions, alpha, scale and the typed text. A fixture builds
 * the scene on a headless engine, and two listeners append to a shared event list as the lines end
 * and as the exit ends, so a test can check both that an event came and that it had not come yet.
 * Tests usually wake the manager, hand it a package and then step whole frames. Their run times
 * are sums of entrance, typing, hold, exit delay and slide, so changing one of those durations
 * moves many expectations.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogue/DialogueManager.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel {
namespace {

using platform::RectTransform;

// Builds a package in memory, without going through the JSON reader. The wave number matters to
// PlayWave alone, so tests that hand the package straight to PlayPackage leave it at 1.
std::shared_ptr<const DialoguePackage> Package(std::vector<DialogueLine> lines, int wave = 1) {
  auto p = std::make_shared<DialoguePackage>();
  p->waveId = wave;
  p->lines = std::move(lines);
  return p;
}

// Two portraits at (±200, 0) and a box at (0, -100), with the manager made inactive first so
// the scene values are in place when it wakes. Slides of these offsets last 1 s unless a test
// changes the speeds.
class DialogueManagerTest : public ::testing::Test {
 protected:
  // An eighth of a second is exact in binary, so summed frame times land exactly on the 1 s
  // boundaries the tests check.
  static constexpr float kFrame = 0.125f;

  DialogueManagerTest() {
    // The echo switch is global to the process, so the destructor turns it back on for whatever
    // test runs next.
    platform::SetLogEcho(false);
    left = Element("Left", {-200, 0});
    right = Element("Right", {200, 0});
    box = Element("Box", {0, -100});
    label = box->gameObject().AddComponent<platform::Text>();
    platform::GameObject* object = engine.CreateObject("Dialogue");
    object->SetActive(false);
    manager = object->AddComponent<DialogueManager>();
    manager->leftCharacter = left;
    manager->rightCharacter = right;
    manager->dialogueBox = box;
    manager->dialogueText = label;
    // All three elements get the same speed, so a 600 unit offset takes 600 / 600 = 1 s and the
    // whole entrance ends at one moment. Linear easing makes positions part of the way easy to
    // work out.
    for (EntranceSettings* s : {&manager->leftEntranceSettings, &manager->rightEntranceSettings,
                                &manager->dialogueBoxEntranceSettings}) {
      s->moveSpeed = 600;
      s->moveEase = platform::Ease::Linear;
    }
    manager->dialogueBoxOffScreenOffset = 600;
    manager->OnDialogueSequenceCompleted.AddListener([this] { events.push_back("lines done"); });
    manager->OnExitSequenceCompleted.AddListener([this] { events.push_back("exited"); });
  }
  ~DialogueManagerTest() override { platform::SetLogEcho(true); }

  RectTransform* Element(const char* name, glm::vec2 at) {
    auto* r = engine.CreateObject(name)->AddComponent<RectTransform>();
    r->anchoredPosition = at;
    return r;
  }
  void Wake() { manager->gameObject().SetActive(true); }
  // Adding a half before the cast rounds to the nearest frame instead of cutting down: 1.5 s is 12
  // frames, and a quotient that came out a hair under 12 would still give 12.
  void Run(float seconds) { runtime.RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

  platform::HeadlessRuntime runtime{platform::EngineOptions{}, kFrame};
  // Declaration order matters here: the engine reference needs the runtime, and the tween manager
  // needs the engine. Members are destroyed in reverse, so the tween manager goes before the
  // runtime it was built on.
  platform::Engine& engine = runtime.engine();
  platform::TweenManager tweens{engine};
  RectTransform *left, *right, *box;
  platform::Text* label;
  DialogueManager* manager;
  std::vector<std::string> events;
};

// The wait is hold + units / speed, with the text counted in UTF-16 units. Fifty letters at 25 per
// second with a 1 s hold give 2 + 1 = 3 s. The manager is never woken, so LineDuration has to work
// from the line and the manager's settings alone.
TEST_F(DialogueManagerTest, LineWaitsForItsHoldPlusItsTextAtItsSpeed) {
  struct Case {
    std::string text;
    float speedOverride;
    float hold;
    float seconds;
  };
  const std::vector<Case> cases = {
      {std::string(50, 'a'), 0, 1, 3.0f},      // the default 25 per second
      {std::string(10, 'a'), 0.5f, 1, 11.0f},  // never slower than one per second
      {std::string(10, 'a'), -3, 0, 0.4f},     // 0 or less: the default
      {std::string(10, 'a'), 5, 2, 4.0f},
      {"<b>ab</b>", 9, 0, 1.0f},                         // tags count towards the wait
      {"\xF0\x9F\x98\x80x", 1, 0, 3.0f},                 // a character outside the BMP is two units
      {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", 1, 0, 4.0f},  // Persian: one unit per letter
  };
  for (const Case& c : cases) {
    DialogueLine line{DialogueSide::Left, c.text, c.speedOverride, c.hold};
    EXPECT_NEAR(manager->LineDuration(line), c.seconds, 1e-5f) << c.text;
  }
}

// Two clocks differ on purpose. The speed of 0.5 is raised to 1 per second, so the four visible
// letters are typed after 4 s, but the wait counts all 11 units of the tagged text and adds the
// hold. The last two runs therefore bring the line to 1 + 3 + 8 = 12 s.
TEST_F(DialogueManagerTest, TypewriterShowsTheTextWithoutTagsAtTheLineSpeed) {
  Wake();
  manager->autoExitOnComplete = false;
  manager->PlayPackage(Package({{DialogueSide::Right, "<b>abcd</b>", 0.5f, 1}}));
  Run(1.0f);  // the entrance
  EXPECT_EQ(label->text(), "<b>abcd</b>");
  EXPECT_EQ(label->maxVisibleCharacters, 0);
  Run(1.0f);
  EXPECT_EQ(label->maxVisibleCharacters, 1);
  Run(3.0f);
  EXPECT_EQ(label->maxVisibleCharacters, 4);
  EXPECT_TRUE(events.empty());  // 11 units + 1 s hold: 12 s
  Run(8.0f);
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});
}

// The first line starts at 1 s and lasts 1 / 25 + 1 = 1.04 s. The first check at 1.5 s falls after
// its 0.45 s of scaling and before the change of speaker. The second, at 2.75 s, is past 2.04 +
// 0.45 = 2.49 s.
TEST_F(DialogueManagerTest, SpeakerIsEmphasisedAndTheOtherPortraitShrinks) {
  Wake();
  manager->PlayPackage(
      Package({{DialogueSide::Left, "a", 0, 1}, {DialogueSide::Right, "b", 0, 1}}));
  Run(1.0f + 0.5f);
  EXPECT_NEAR(left->transform().localScale().x, 1.0f, 1e-4f);
  EXPECT_NEAR(right->transform().localScale().x, 0.9f, 1e-4f);
  Run(1.25f);  // the second line starts 2.04 s in; its scale and punch take 0.45 s
  EXPECT_NEAR(left->transform().localScale().x, 0.9f, 1e-4f);
  EXPECT_NEAR(right->transform().localScale().x, 1.0f, 1e-4f);
}

// Duration is the length of the offset divided by the speed: 600 / 5 = 120 s. With a speed of 0
// the offset (3, 4) has length 5 and takes 500 s, so the divisor is held at 0.01.
TEST_F(DialogueManagerTest, EntranceOfASixHundredUnitOffsetAtSpeedFiveTakesTwoMinutes) {
  EXPECT_FLOAT_EQ(DialogueManager::SlideDuration({-600, 0}, EntranceSettings{}), 120.0f);
  EXPECT_FLOAT_EQ(DialogueManager::SlideDuration({0, -300}, EntranceSettings{}), 60.0f);
  EntranceSettings stuck;
  stuck.moveSpeed = 0;  // guarded, not a division by zero
  EXPECT_FLOAT_EQ(DialogueManager::SlideDuration({3, 4}, stuck), 500.0f);

  // Back to the default speed for the left portrait alone. The right portrait and the box still
  // arrive after 1 s, so the missing event below proves that the entrance waits for its slowest
  // element.
  manager->leftEntranceSettings = EntranceSettings{};
  manager->leftEntranceSettings.entranceType = EntranceType::Slide;
  manager->leftEntranceSettings.moveEase = platform::Ease::Linear;
  manager->autoExitOnComplete = false;
  Wake();
  manager->PlayPackage(Package({}));
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-800, 0));
  // One frame short of the end. At 5 units a second the portrait is still 0.625 units away, at
  // -200.625.
  Run(119.875f);
  EXPECT_LT(left->anchoredPosition.x, -200.0f);
  EXPECT_TRUE(events.empty());
  Run(0.125f);
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-200, 0));
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});
}

// With no lines to play, completion comes at the very end of the entrance, at 1 s. The exit then
// waits 0.5 s and slides for 1 s. The off-screen places are the scene places plus the offsets: the
// box goes from -100 to -700, the right portrait from 200 to 800.
TEST_F(DialogueManagerTest, EmptyPackageCompletesAfterTheEntranceAndExitsAfterTheDelay) {
  Wake();
  // Waking hides the portrait, and PlayPackage turns it on again at alpha 0, before a frame has
  // run.
  EXPECT_FALSE(left->gameObject().activeSelf());
  manager->PlayPackage(Package({}));
  EXPECT_TRUE(left->gameObject().activeSelf());
  EXPECT_EQ(manager->leftCharacter->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  Run(1.0f);
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});
  EXPECT_TRUE(manager->sceneEntered);
  EXPECT_EQ(box->anchoredPosition, glm::vec2(0, -100));
  EXPECT_FLOAT_EQ(left->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  Run(0.5f + 1.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"lines done", "exited"}));
  EXPECT_EQ(box->anchoredPosition, glm::vec2(0, -700));
  EXPECT_EQ(right->anchoredPosition, glm::vec2(800, 0));
  EXPECT_FLOAT_EQ(right->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  EXPECT_FALSE(manager->sceneEntered);
}

TEST_F(DialogueManagerTest, SlideKeepsTheAlphaAndBounceEndsAtFullSize) {
  // A group with an unusual alpha is put there first, so a plain slide that touched the alpha
  // would be noticed.
  left->gameObject().AddComponent<platform::CanvasGroup>()->alpha = 0.7f;
  manager->leftEntranceSettings.entranceType = EntranceType::Slide;
  manager->rightEntranceSettings.entranceType = EntranceType::SlideWithBounce;
  manager->autoExitOnComplete = false;
  Wake();
  manager->PlayPackage(Package({}));
  Run(0.5f);
  EXPECT_FLOAT_EQ(left->GetComponent<platform::CanvasGroup>()->alpha, 0.7f);
  EXPECT_EQ(right->transform().localScale(), glm::vec3(1));
  // Now 1.125 s in: the slide is over and the punch is running. The completion event is held back
  // until the punch ends too, which it has by 1.375 s.
  Run(0.625f);
  EXPECT_NE(right->transform().localScale(), glm::vec3(1));  // the punch after the slide
  EXPECT_TRUE(events.empty());
  Run(0.25f);
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});
  EXPECT_EQ(right->transform().localScale(), glm::vec3(1));
}

// A new package cancels a running exit. The portrait is moved to its full off-screen place at -800
// rather than entering from -500, where the exit had brought it, so the entrance again takes its
// full second.
TEST_F(DialogueManagerTest, PackageDuringAnExitEntersAgainFromOffScreen) {
  Wake();
  manager->PlayPackage(Package({}));
  Run(1.0f + 0.5f + 0.5f);  // half way out
  EXPECT_NEAR(left->anchoredPosition.x, -500.0f, 1e-3f);
  manager->PlayPackage(Package({{DialogueSide::Left, "again", 0, 1}}));
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-800, 0));
  Run(1.0f);
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-200, 0));
  EXPECT_EQ(box->anchoredPosition, glm::vec2(0, -100));
  EXPECT_TRUE(manager->sceneEntered);
  EXPECT_EQ(label->text(), "again");
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});  // the first exit never finished
}

// The first line would last 5 / 25 + 5 = 5.2 s and is cut off at 1 s. The interrupted package
// raises no completion event, so the single one at the end belongs to the second package, whose
// line lasts 6 / 25 = 0.24 s.
TEST_F(DialogueManagerTest, PackageWhileOnScreenSkipsTheEntrance) {
  Wake();
  manager->PlayPackage(Package({{DialogueSide::Left, "first", 0, 5}}));
  Run(2.0f);
  manager->PlayPackage(Package({{DialogueSide::Right, "second", 0, 0}}));
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-200, 0));
  EXPECT_EQ(label->text(), "first");  // the new line starts on the next tick
  runtime.RunFrame();
  EXPECT_EQ(label->text(), "second");
  EXPECT_EQ(events, std::vector<std::string>{});
  Run(0.25f);
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});
}

// Called by hand, the exit starts sliding at once, without the delay used after a finished
// conversation. The long run at the end goes well past the 10.36 s the line would have lasted, to
// show that the stopped lines never report completion.
TEST_F(DialogueManagerTest, ExitSceneStopsTheLinesAndSlidesOut) {
  Wake();
  manager->PlayPackage(Package({{DialogueSide::Left, "long line", 0, 10}}));
  Run(1.5f);
  manager->ExitScene();
  EXPECT_FALSE(manager->sceneEntered);
  Run(1.0f);
  EXPECT_EQ(events, std::vector<std::string>{"exited"});
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-800, 0));
  Run(20.0f);
  EXPECT_EQ(events, std::vector<std::string>{"exited"});
}

TEST_F(DialogueManagerTest, PlayWaveFindsItsPackageSkippingNullOnes) {
  // The portrait is hidden after waking, so finding it active below shows that PlayWave turns the
  // elements on even when no package matches. The null package after that starts nothing and
  // raises no event.
  Wake();
  platform::LogCapture log;
  manager->dialoguePackages = {nullptr, Package({{DialogueSide::Left, "two", 0, 0}}, 2),
                               Package({{DialogueSide::Left, "two again", 0, 0}}, 2)};
  manager->PlayWave(3);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning,
                           "[DialogueManager] No dialogue package found for wave ID 3"));
  EXPECT_TRUE(left->gameObject().activeSelf());
  EXPECT_TRUE(box->gameObject().activeSelf());
  manager->PlayPackage(nullptr);
  Run(1.0f);
  EXPECT_TRUE(events.empty());
  // Two packages carry wave 2, and the first in list order wins. The null entry in front of them
  // must be stepped over, not read.
  manager->PlayWave(2);
  Run(1.125f);
  EXPECT_EQ(label->text(), "two");
}

// A conversation plays over a paused fight.
TEST_F(DialogueManagerTest, PlaysOnRealTimeWhileTheGameIsPaused) {
  Wake();
  // The scale is set through a static call rather than on this fixture's engine, so it is put back
  // before the test ends. Entrance and typing need 1 + 3 / 25 = 1.12 s of real time.
  platform::Time::SetTimeScale(0.0f);
  manager->PlayPackage(Package({{DialogueSide::Left, "abc", 0, 0}}));
  Run(1.25f);
  platform::Time::SetTimeScale(1.0f);
  EXPECT_EQ(left->anchoredPosition, glm::vec2(-200, 0));
  EXPECT_EQ(label->maxVisibleCharacters, 3);
  EXPECT_EQ(events, std::vector<std::string>{"lines done"});
}

// The manager goes in the middle of the entrance, while tweens are moving portraits that outlive
// it. Those tweens must end with it, and the 5 s that follow cover the rest of the entrance and
// the line.
TEST_F(DialogueManagerTest, DestroyingTheManagerStopsItsTimeline) {
  Wake();
  manager->PlayPackage(Package({{DialogueSide::Left, "x", 0, 1}}));
  Run(0.5f);
  platform::Destroy(&manager->gameObject());
  Run(5.0f);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens.activeCount(), 0);
}

}  // namespace
}  // namespace kestrel
