/*
 * Checks four small menu components on objects built by hand in a headless runtime, without the
 * menu scene or the game services. Results are read at once where a component reacts to being
 * added, enabled or told of a change, and after one frame where its start or a destruction has to
 * run first. Where fields must be set before the component first runs, it is added while its
 * object is inactive.
 */
#include <gtest/gtest.h>

#include "menus/MenuFVHandler.h"
#include "menus/PlaceholderController.h"
#include "menus/SafeArea.h"
#include "menus/SwitchLanguage.h"
#include "platform/camera/Screen.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;

class MenuWidgetsTest : public ::testing::Test {
 protected:
  ~MenuWidgetsTest() override {
    runtime.engine().Quit();
    // The screen's values are static and outlive the runtime, so a test's resolution and safe area
    // would reach the next test without this.
    platform::Screen::Reset();
  }
  platform::HeadlessRuntime runtime;
};

TEST_F(MenuWidgetsTest, SafeAreaAnchorsFollowTheScreensSafeArea) {
  platform::Screen::SetResolution(1000, 500);
  platform::Screen::SetSafeArea({50, 0, 900, 480});
  GameObject* canvas = platform::CreateObject("Canvas");
  canvas->AddComponent<platform::Canvas>();
  GameObject* frame = platform::CreateObject("Frame", &canvas->transform());
  auto* rect = frame->AddComponent<platform::RectTransform>();
  frame->AddComponent<SafeArea>();
  // Anchors are fractions of the screen: 50 / 1000 = 0.05 on the left, (50 + 900) / 1000 = 0.95 on
  // the right and (0 + 480) / 500 = 0.96 at the top.
  EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.05f);
  EXPECT_FLOAT_EQ(rect->anchorMin.y, 0.0f);
  EXPECT_FLOAT_EQ(rect->anchorMax.x, 0.95f);
  EXPECT_FLOAT_EQ(rect->anchorMax.y, 0.96f);
}

TEST_F(MenuWidgetsTest, SwitchLanguageShowsOneLanguageEachTimeItIsEnabled) {
  GameObject* screen = platform::CreateObject("Screen");
  GameObject* en = platform::CreateObject("En", &screen->transform());
  GameObject* fa = platform::CreateObject("Fa", &screen->transform());
  // Hidden while the component is set up, so that its first enabling already sees both lists and
  // the flag.
  screen->SetActive(false);
  auto* sw = screen->AddComponent<SwitchLanguage>();
  sw->TxtEnglish = {Handle<GameObject>(en)};
  sw->TxtFarsi = {Handle<GameObject>(fa)};
  sw->farsi = true;
  screen->SetActive(true);
  EXPECT_TRUE(fa->activeSelf());
  EXPECT_FALSE(en->activeSelf());
  screen->SetActive(false);
  sw->farsi = false;
  screen->SetActive(true);
  EXPECT_FALSE(fa->activeSelf());
  EXPECT_TRUE(en->activeSelf());
}

TEST_F(MenuWidgetsTest, MenuFVHandlerLeavesOnlyItsOwnScene) {
  runtime.engine().RegisterScene("Main Menu", [] {});
  runtime.engine().LoadScene("Main Menu");
  GameObject* stays = platform::CreateObject("Stays");
  stays->SetActive(false);
  stays->AddComponent<MenuFVHandler>()->scene = "LPS";
  stays->SetActive(true);
  GameObject* goes = platform::CreateObject("Goes");
  goes->SetActive(false);
  goes->AddComponent<MenuFVHandler>()->scene = "Main Menu";
  // Taken while the object lives: the raw pointer cannot be used once the object is destroyed, but
  // the handle can still report that it is gone.
  const Handle<GameObject> gone(goes);
  goes->SetActive(true);
  runtime.RunFrame();
  EXPECT_TRUE(gone.IsGone());
  EXPECT_NE(platform::Find("Stays"), nullptr);
}

TEST_F(MenuWidgetsTest, PlaceholderFollowsTheEditBoxText) {
  GameObject* field = platform::CreateObject("Field");
  auto* box = field->AddComponent<platform::InputField>();
  box->SetTextWithoutNotify("Pilot");  // authored: no change event, seen at the start
  GameObject* hint = platform::CreateObject("Hint", &field->transform());
  auto* placeholder = field->AddComponent<PlaceholderController>();
  placeholder->inputField = Handle<platform::InputField>(box);
  placeholder->placeholder = Handle<GameObject>(hint);
  // The first frame has to read the text itself, since SetTextWithoutNotify raised no event to
  // follow.
  runtime.RunFrame();
  EXPECT_FALSE(hint->activeSelf());
  // Every change is followed at once, not a frame later.
  box->SetText("");
  EXPECT_TRUE(hint->activeSelf());
  box->SetText("Ali");
  EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
}  // namespace kestrel::testing
