/*
 * Tests the event type that UI controls report through, then a slider and a group of toggles built
 * on it. The event tests change, destroy or re-enter an event while it is calling its listeners.
 * The control tests feed pointer phases at screen positions into the scene's event system and
 * compare both the resulting state and the exact list of change events, so an extra or missing
 * notification fails them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace kestrel::platform {
namespace {

using testing::UiTestScene;

TEST(UiEvent, ListenersChangedDuringInvokeWaitForTheNextOne) {
  Event<int> e;
  std::vector<std::string> calls;
  ListenerId second = 0;
  e.AddListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    // Removal works at once, so second is not called even by the invoke under way, while the added
    // listener waits for the next one. On Invoke(2) this removes an id that is already gone, which
    // must do no harm, and adds another listener that is not heard in that round.
    e.RemoveListener(second);
    e.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = e.AddListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "first 2", "late 2"}));
  e.RemoveAllListeners();
  EXPECT_EQ(e.listenerCount(), 0u);
}

TEST(UiEvent, ListenerOfADestroyedOwnerIsDropped) {
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Event<> e;
  int calls = 0;
  GameObject* panel = CreateObject("panel");
  e.AddListener(panel, [&] { ++calls; });
  e.Invoke();
  // No frame runs between this and the next Invoke, so the listener has to be dropped without
  // waiting for one.
  Destroy(panel);
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.listenerCount(), 0u);
}

// A click that loads another scene destroys the button, and the event inside it, while the
// event is still calling its listeners (the sanitizer build catches any later touch).
TEST(UiEvent, ListenerThatDestroysTheEventEndsTheCall) {
  struct Holder {
    Event<> clicked;
  };
  for (const bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "destroyed inside a nested invoke" : "destroyed inside the call");
    auto holder = std::make_unique<Holder>();
    std::vector<std::string> calls;
    bool reentered = false;
    // In the nested round the outer call records "first" and invokes again; the inner call records
    // "first" and destroys the holder. Both calls must then stop, so "after" is not reached at
    // either level.
    holder->clicked.AddListener([&] {
      calls.push_back("first");
      if (nested && !reentered) {
        reentered = true;
        holder->clicked.Invoke();  // the inner call reaches "destroy" below
        // The event that holds this listener is gone by now, so nothing captured may be used after
        // the inner call.
        return;
      }
      holder.reset();
    });
    holder->clicked.AddListener([&] { calls.push_back("after"); });
    holder->clicked.Invoke();
    EXPECT_EQ(holder, nullptr);
    const std::vector<std::string> expected =
        nested ? std::vector<std::string>{"first", "first"} : std::vector<std::string>{"first"};
    EXPECT_EQ(calls, expected);
  }
}

class SliderTest : public ::testing::Test {
 protected:
  UiTestScene scene;
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  std::vector<float> changes;

  void SetUp() override {
    Image* track = scene.Panel("slider", {100, 100}, {200, 20});
    slider = track->gameObject().AddComponent<Slider>();
    RectTransform* area = scene.Rect("fillArea", {0, 0}, {0, 0}, &track->transform());
    area->StretchToParent();
    fill = scene.Rect("fill", {0, 0}, {0, 0}, &area->transform());
    // The fill lies over the track and must not take the presses meant for it.
    fill->gameObject().AddComponent<Image>()->raycastTarget = false;
    // With no size or offset of its own, the fill's width comes from the slider's value alone.
    fill->sizeDelta = {0, 0};
    fill->anchoredPosition = {0, 0};
    slider->fillRect = fill;
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
};

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheTrack) {
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  // The track runs from x 100 to 300, so 150 is a quarter of the way: 2.5 of 10, and a fill 50
  // wide. Later 250 gives 7.5, and 900 is held at 10. The release at the same place adds no event.
  scene.events.ProcessPointer(0, PointerPhase::Began, {150, 110});
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  EXPECT_FLOAT_EQ(fill->GetScreenRect().width, 50) << "the fill follows the value";
  scene.events.ProcessPointer(0, PointerPhase::Moved, {250, 110});
  scene.events.ProcessPointer(0, PointerPhase::Moved, {900, 110});
  EXPECT_FLOAT_EQ(slider->value(), 10) << "dragging past the end clamps";
  scene.events.ProcessPointer(0, PointerPhase::Ended, {900, 110});
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10}));
}

TEST_F(SliderTest, WholeNumbersRangeAndSilentSets) {
  slider->SetMaxValue(4);
  slider->SetWholeNumbers(true);
  slider->SetValue(2.6f);
  EXPECT_FLOAT_EQ(slider->value(), 3);
  slider->SetValue(3.2f);  // rounds to the same value: no event
  slider->SetValueWithoutNotify(1);
  EXPECT_FLOAT_EQ(slider->value(), 1);
  // Not a number is ignored: the value stays 1 and no event is sent.
  slider->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(slider->value(), 1);
  slider->SetMaxValue(0.5f);  // the value follows a shrinking range
  EXPECT_FLOAT_EQ(slider->value(), 0);
  // Only 2.6 rounded to 3 and the drop to 0 were reported. The silent set to 1 is absent, and 0 is
  // the only whole number left between 0 and 0.5.
  EXPECT_EQ(changes, (std::vector<float>{3, 0}));
  slider->SetInteractable(false);
  scene.events.ProcessPointer(0, PointerPhase::Began, {299, 110});
  EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST(ToggleTest, GroupKeepsOneOnAndClicksFlipIt) {
  UiTestScene scene;
  GameObject* bar = CreateObject("tabs", &scene.canvas->transform());
  ToggleGroup* group = bar->AddComponent<ToggleGroup>();
  std::vector<Toggle*> tabs;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    Image* img = scene.Panel("tab" + std::to_string(i), {i * 100.0f, 0}, {90, 40});
    Toggle* t = img->gameObject().AddComponent<Toggle>();
    t->group = group;
    t->onValueChanged.AddListener(
        [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
    tabs.push_back(t);
  }
  tabs[0]->SetIsOnWithoutNotify(true);
  scene.runtime.RunFrame();
  // Tabs are 90 wide and start every 100, so x 150 falls on tab 1.
  scene.events.ProcessPointer(0, PointerPhase::Began, {150, 20});
  scene.events.ProcessPointer(0, PointerPhase::Ended, {150, 20});
  EXPECT_FALSE(tabs[0]->isOn());
  EXPECT_TRUE(tabs[1]->isOn());
  EXPECT_EQ(group->ActiveToggle(), tabs[1]);
  // Clicking the tab that is on leaves it on.
  scene.events.ProcessPointer(0, PointerPhase::Began, {150, 20});
  scene.events.ProcessPointer(0, PointerPhase::Ended, {150, 20});
  EXPECT_TRUE(tabs[1]->isOn());
  // The tab that loses its place reports before the new one. The silent set and the second click
  // left no entry.
  EXPECT_EQ(log, (std::vector<std::string>{"0 off", "1 on"}));
  // Without this the group would keep its last toggle on, as the second click showed.
  group->allowSwitchOff = true;
  tabs[1]->SetIsOn(false);
  EXPECT_FALSE(group->AnyTogglesOn());
}

}  // namespace
}  // namespace kestrel::platform
