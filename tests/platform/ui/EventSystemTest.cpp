/*
 * Checks how pointers find UI elements and what buttons then report. Tests build panels in a scene
 * and either inject touches, which take effect when a frame runs, or hand pointer phases straight
 * to the event system, which acts at once. Hit tests cover drawing order, groups, canvases and
 * masks. The button tests compare a log of press, release and click lines, and the rule running
 * through them is that a press is followed by one release, while a click also needs the pointer to
 * end on the button without having scrolled.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"

namespace kestrel::platform {
namespace {

using testing::UiTestScene;

// Gives each test a scene, a button log and short helpers for building buttons, hit testing and
// stepping frames.
class EventSystemTest : public ::testing::Test {
 protected:
  // Records every event of a button with its finger id.
  struct Log {
    std::vector<std::string> lines;
    // The name is copied into the listeners, but the log itself is reached through a pointer, so
    // it has to outlive the buttons it watches.
    void Watch(Button* b, const std::string& name) {
      b->onPress.AddListener(
          [this, name](int f) { lines.push_back(name + " press " + std::to_string(f)); });
      b->onRelease.AddListener(
          [this, name](int f) { lines.push_back(name + " release " + std::to_string(f)); });
      b->onClick.AddListener([this, name] { lines.push_back(name + " click"); });
    }
  };

  // Declared before the scene so that the releases buttons send while the scene is torn down
  // still find it.
  Log log;
  UiTestScene scene;

  GameObject* HitAt(glm::vec2 p) { return scene.events.Raycast(p); }

  Button* MakeButton(const std::string& name, glm::vec2 pos, glm::vec2 size) {
    Image* img = scene.Panel(name, pos, size);
    return img->gameObject().AddComponent<Button>();
  }

  // Injected touches are handled only when a frame runs, so tests call this after each step whose
  // effect they want to see.
  void Frame() { scene.runtime.RunFrame(); }
};

TEST_F(EventSystemTest, HitTestTakesTheTopmostTargetAndSkipsPassThroughElements) {
  Image* back = scene.Panel("back", {0, 0}, {400, 400});
  Image* front = scene.Panel("front", {100, 100}, {100, 100});
  Image* child = scene.Panel("child", {10, 10}, {20, 20}, &back->transform());
  Image* ghost = scene.Panel("ghost", {0, 0}, {400, 400});
  ghost->raycastTarget = false;
  Frame();

  EXPECT_EQ(HitAt({150, 150}), &front->gameObject()) << "later sibling is drawn on top";
  EXPECT_EQ(HitAt({15, 15}), &child->gameObject()) << "a child is drawn over its parent";
  EXPECT_EQ(HitAt({300, 300}), &back->gameObject());
  EXPECT_EQ(HitAt({500, 500}), nullptr);
  // The list runs from the topmost element down. The ghost covers this point and was created last,
  // yet it is missing because it is not a raycast target.
  const auto all = scene.events.RaycastAll({150, 150});
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject.Get(), &front->gameObject());
  EXPECT_EQ(all[1].gameObject.Get(), &back->gameObject());

  // Hiding an element takes effect on the very next hit test, without a frame in between.
  front->gameObject().SetActive(false);
  EXPECT_EQ(HitAt({150, 150}), &back->gameObject());

  // A group that does not block lets presses through everything under it.
  CanvasGroup* group = back->gameObject().AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  // The child lies under the same group as its parent, so both stop blocking and nothing is left
  // at this point.
  EXPECT_EQ(HitAt({15, 15}), nullptr);
  group->blocksRaycasts = true;

  // A higher canvas covers a lower one.
  GameObject* overlay = CreateObject("Overlay");
  Canvas* top = overlay->AddComponent<Canvas>();
  top->referenceResolution = {1280, 720};
  // The sorting order ranks whole canvases: with 5 the cover hides everything in the scene's
  // canvas, and with -5 it falls behind even though it was created later.
  top->sortingOrder = 5;
  auto* cover = CreateObject("cover", &overlay->transform())->AddComponent<RectTransform>();
  cover->StretchToParent();
  cover->gameObject().AddComponent<Image>();
  EXPECT_EQ(HitAt({15, 15}), &cover->gameObject());
  top->sortingOrder = -5;
  EXPECT_EQ(HitAt({15, 15}), &child->gameObject());
}

TEST_F(EventSystemTest, MaskClipsHitsToTheViewport) {
  Image* view = scene.Panel("view", {0, 0}, {100, 100});
  view->gameObject().AddComponent<RectMask2D>();
  // The item spans 50 to 250 while its masked parent ends at 100. Thus (75, 75) is inside both,
  // and (150, 150) is inside the item only.
  Image* item = scene.Panel("item", {50, 50}, {200, 200}, &view->transform());
  Frame();
  EXPECT_EQ(HitAt({75, 75}), &item->gameObject());
  EXPECT_EQ(HitAt({150, 150}), nullptr) << "the part of the item outside the mask is hidden";
}

TEST_F(EventSystemTest, ButtonsReportPressReleaseAndClickWithFingerIds) {
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  Button* jump = MakeButton("jump", {200, 0}, {100, 100});
  log.Watch(fire, "fire");
  log.Watch(jump, "jump");

  // Both fingers go down in the same frame, and their ids are neither 0 nor consecutive, so a
  // button must report the real id and not an index.
  InputInjector::BeginTouch(3, {50, 50});
  InputInjector::BeginTouch(7, {250, 50});
  Frame();
  EXPECT_TRUE(fire->isPressed());
  EXPECT_EQ(fire->pressedBy(), 3);
  EXPECT_TRUE(scene.events.IsPointerOverGameObject(3));
  EXPECT_TRUE(scene.events.IsPointerOverGameObject(7));
  EXPECT_FALSE(scene.events.IsPointerOverGameObject(4));
  InputInjector::EndTouch(7);
  Frame();
  InputInjector::EndTouch(3);
  Frame();
  // A release comes before its click, and lifting finger 7 leaves the button held by finger 3
  // alone.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"fire press 3", "jump press 7", "jump release 7",
                                                 "jump click", "fire release 3", "fire click"}));
  EXPECT_FALSE(fire->isPressed());
}

TEST_F(EventSystemTest, ReleaseOutsideTheButtonIsNoClickButStillAReleaseToTheButton) {
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  log.Watch(fire, "fire");
  InputInjector::BeginTouch(0, {50, 50});
  Frame();
  // The finger slides off before lifting. The button that took the press still gets the release,
  // so it cannot stay stuck as pressed, but there is no click because the finger ends elsewhere.
  InputInjector::MoveTouch(0, {600, 600});
  Frame();
  InputInjector::EndTouch(0);
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"fire press 0", "fire release 0"}));
}

TEST_F(EventSystemTest, AnElementOnTopBlocksTheButtonAndThePointerCountsAsOverUi) {
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  Image* cover = scene.Panel("cover", {0, 0}, {60, 60});
  log.Watch(fire, "fire");
  // The point lies in both elements, and the cover was created later, so it takes the press even
  // though it has no button of its own.
  InputInjector::BeginTouch(0, {30, 30});
  Frame();
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(scene.events.IsPointerOverGameObject(0)) << "the cover is UI too";
  InputInjector::EndTouch(0);
  Frame();
  EXPECT_TRUE(scene.events.IsPointerOverGameObject(0)) << "still over UI in the release frame";
  // The over-UI state lasts through the frame of the release and is cleared in the next, so code
  // that runs in the release frame can still tell that the touch belonged to the UI.
  Frame();
  EXPECT_FALSE(scene.events.IsPointerOverGameObject(0));

  cover->raycastTarget = false;
  InputInjector::BeginTouch(1, {30, 30});
  Frame();
  // With the cover no longer a target, the same point now reaches the button underneath.
  EXPECT_EQ(log.lines, std::vector<std::string>{"fire press 1"});
  InputInjector::BeginTouch(2, {900, 500});
  Frame();
  EXPECT_FALSE(scene.events.IsPointerOverGameObject(2)) << "a finger on the 3D view";
}

TEST_F(EventSystemTest, DisabledControlsAndGroupsGetNoEvents) {
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  log.Watch(fire, "fire");
  fire->SetInteractable(false);
  scene.events.ProcessPointer(0, PointerPhase::Began, {50, 50});
  scene.events.ProcessPointer(0, PointerPhase::Ended, {50, 50});
  // A click made from code obeys the same switch as a pointer, so a disabled button stays silent
  // both ways.
  fire->Click();
  EXPECT_TRUE(log.lines.empty());

  fire->SetInteractable(true);
  CanvasGroup* group = scene.canvas->gameObject().AddComponent<CanvasGroup>();
  // The group sits on the canvas, above the button, and its setting applies to everything below
  // it: the button counts as disabled although its own switch is on.
  group->interactable = false;
  EXPECT_FALSE(fire->IsInteractable());
  scene.events.ProcessPointer(0, PointerPhase::Began, {50, 50});
  scene.events.ProcessPointer(0, PointerPhase::Ended, {50, 50});
  EXPECT_TRUE(log.lines.empty());
  group->interactable = true;
  fire->Click();
  // A click made from code sends the click alone, with no press or release around it.
  EXPECT_EQ(log.lines, std::vector<std::string>{"fire click"});
}

TEST_F(EventSystemTest, AButtonHiddenWhileHeldReportsItsRelease) {
  // A hold-to-fire button must not keep firing when its panel closes under the finger.
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  log.Watch(fire, "fire");
  InputInjector::BeginTouch(0, {50, 50});
  Frame();
  // The button disappears while held, before the finger lifts. Exactly one release must be logged
  // over both events, and no click, since the button is no longer there to be clicked.
  fire->gameObject().SetActive(false);
  InputInjector::EndTouch(0);
  Frame();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"fire press 0", "fire release 0"}));
}

TEST_F(EventSystemTest, SecondFingerOnAHeldButtonIsIgnoredUntilTheFirstLifts) {
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  log.Watch(fire, "fire");
  scene.events.ProcessPointer(0, PointerPhase::Began, {20, 20});
  // The first finger owns the button until it lifts. The second one's press and release are
  // dropped entirely, so the button stays pressed and the log names finger 0 only.
  scene.events.ProcessPointer(1, PointerPhase::Began, {80, 80});
  scene.events.ProcessPointer(1, PointerPhase::Ended, {80, 80});
  EXPECT_TRUE(fire->isPressed());
  scene.events.ProcessPointer(0, PointerPhase::Ended, {20, 20});
  EXPECT_EQ(log.lines, (std::vector<std::string>{"fire press 0", "fire release 0", "fire click"}));
}

TEST_F(EventSystemTest, KeyBindingPressesAControlWithoutAFinger) {
  Button* fire = MakeButton("fire", {0, 0}, {100, 100});
  log.Watch(fire, "fire");
  // Goes to the control directly, without a screen position or hit test. The given number takes
  // the place of the finger id in the events, and the same number is passed again for the release.
  scene.events.PressObject(fire->gameObject(), 100);
  EXPECT_TRUE(fire->isPressed());
  scene.events.ReleaseObject(fire->gameObject(), 100);
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"fire press 100", "fire release 100", "fire click"}));
}

TEST_F(EventSystemTest, DraggingAButtonInsideAScrollViewScrollsInsteadOfClicking) {
  Image* view = scene.Panel("view", {0, 0}, {300, 300});
  view->gameObject().AddComponent<RectMask2D>();
  ScrollRect* scroll = view->gameObject().AddComponent<ScrollRect>();
  RectTransform* content = scene.Rect("content", {0, 0}, {300, 900}, &view->transform());
  // Anchors and pivot are all at the top left corner, so a vertical offset of 0 shows the top of
  // the content and larger values scroll down. The offset is set after them because it is measured
  // from the anchors.
  content->anchorMin = content->anchorMax = content->pivot = {0, 1};
  content->anchoredPosition = {0, 0};
  scroll->content = content;
  scroll->horizontal = false;
  // With inertia off the content stays where the finger leaves it, so the position can be checked
  // after the release.
  scroll->inertia = false;
  Image* entry = scene.Panel("entry", {0, -100}, {300, 100}, &content->transform());
  entry->rectTransform()->anchorMin = entry->rectTransform()->anchorMax = {0, 1};
  Button* button = entry->gameObject().AddComponent<Button>();
  log.Watch(button, "entry");
  Frame();

  // The entry hangs from the top of the content, so this touch at y = 250 lands on the button.
  InputInjector::BeginTouch(0, {150, 250});
  Frame();
  InputInjector::MoveTouch(0, {150, 300});
  Frame();
  // The first move of 50 starts the drag, and only the 300 from there to 600 scroll the content.
  // Counting from the press would give 350.
  InputInjector::MoveTouch(0, {160, 600});
  Frame();
  EXPECT_TRUE(scroll->dragging());
  // The drag counts from where it began, past the threshold.
  EXPECT_NEAR(content->anchoredPosition.y, 300, 1e-3f);
  EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3f) << "horizontal scrolling is off";
  InputInjector::EndTouch(0);
  Frame();
  // The scroll view took over the touch, so the button is released but does not report a click.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"entry press 0", "entry release 0"}));
  // The content is 900 high in a view of 300, which leaves 600 to scroll; 300 of that is one half.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace kestrel::platform
