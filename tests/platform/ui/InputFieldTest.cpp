/*
 * Tests a single-line text box from pointer and key input through to its text, caret, label and
 * events. A click focuses the box, injected text and keys reach it on the next frames, and three
 * lists record what onValueChanged, onEndEdit and onSubmit pass on. The label shows the text with
 * a bar for the caret, so it differs from the field's own text during an edit. A table of cases
 * covers editing, limits and filtering; separate tests cover the ways an edit ends and who holds
 * the keyboard.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "UiTestScene.h"
#include "platform/input/InputInjector.h"
#include "platform/input/TextInput.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {
namespace {

using testing::UiTestScene;

// A box at (100, 100)-(400, 150) with its label and a placeholder, and a panel beside it.
class InputFieldTest : public ::testing::Test {
 protected:
  InputFieldTest() {
    Image* back = scene.Panel("NameBox", {100, 100}, {300, 50});
    field = back->gameObject().AddComponent<InputField>();
    // Zero keeps the caret steady, so label texts such as "Ali|" can be compared exactly on any
    // frame.
    field->caretBlinkRate = 0;
    label = scene.Rect("Label", {0, 0}, {300, 50}, &back->transform())
                ->gameObject()
                .AddComponent<Text>();
    label->raycastTarget = false;
    hint = CreateObject("Hint", &back->transform());
    field->textComponent = label;
    field->placeholder = hint;
    scene.Panel("Elsewhere", {600, 100}, {100, 50});
    field->onValueChanged.AddListener([this](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](std::string t) { ended.push_back(t); });
    field->onSubmit.AddListener([this](std::string t) { submitted.push_back(t); });
    scene.runtime.RunFrame();
  }

  // Press and release at one point, then a frame for the box to react. A press on another panel is
  // how the tests take the focus away.
  void Click(glm::vec2 at) {
    scene.events.ProcessPointer(0, PointerPhase::Began, at);
    scene.events.ProcessPointer(0, PointerPhase::Ended, at);
    scene.runtime.RunFrame();
  }
  void Focus() { Click({200, 120}); }
  void Type(const std::string& text) {
    InputInjector::TypeText(text);
    scene.runtime.RunFrame();
  }
  // Runs two frames. A test that looks at a key's claim, which lasts a single frame, has to inject
  // the key itself.
  void Tap(KeyCode key) {
    InputInjector::TapKey(key);
    scene.runtime.RunFrames(2);
  }

  UiTestScene scene;
  InputField* field = nullptr;
  Text* label = nullptr;
  GameObject* hint = nullptr;
  std::vector<std::string> changes, ended, submitted;
};

TEST_F(InputFieldTest, ClickFocusesAndOnlyThenTypingLands) {
  // Text typed without focus is lost, not kept for later: after the click only "Ali" appears.
  Type("before");
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(TextInput::active());
  Focus();
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(TextInput::active());
  Type("Ali");
  EXPECT_EQ(field->text(), "Ali");
  EXPECT_EQ(label->text(), "Ali|");  // the caret at the end
  EXPECT_FALSE(hint->activeSelf());
  Tap(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "Al");
  EXPECT_EQ(changes, (std::vector<std::string>{"Ali", "Al"}));
  // A press elsewhere ends the edit and hands the text on.
  Click({650, 120});
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(TextInput::active());
  EXPECT_EQ(label->text(), "Al");
  // Leaving the box hands the text to onEndEdit but does not count as a submit.
  EXPECT_EQ(ended, (std::vector<std::string>{"Al"}));
  EXPECT_TRUE(submitted.empty());
}

struct EditCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  // Counted in code points; 0 sets no limit.
  int limit;
  InputContentType type;
  // Text to type, or a key to tap (Ctrl+V pastes "clipboard").
  std::vector<std::variant<std::string, KeyCode>> steps;
  std::string clipboard;
  std::string text;
  int caret;
};

class InputFieldEdits : public InputFieldTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InputFieldEdits, GiveTheTextAndCaret) {
  const EditCase& c = GetParam();
  MemoryClipboard clipboard;
  // Declared after the clipboard it is given, so it ends before that object does.
  ScopedClipboard scope(clipboard);
  clipboard.SetText(c.clipboard);
  // The rules are set before any input, so they apply to every step.
  field->characterLimit = c.limit;
  field->contentType = c.type;
  Focus();
  for (const auto& step : c.steps) {
    if (const auto* text = std::get_if<std::string>(&step)) {
      Type(*text);
    } else if (std::get<KeyCode>(step) == KeyCode::V) {
      // Control must be down before V arrives and stay down while it is handled. The extra frame
      // after the release keeps the next step from being read with Control held. Every V step
      // means a paste, so a case can't tap V alone.
      InputInjector::PressKey(KeyCode::LeftControl);
      Tap(KeyCode::V);
      InputInjector::ReleaseKey(KeyCode::LeftControl);
      scene.runtime.RunFrame();
    } else {
      Tap(std::get<KeyCode>(step));
    }
  }
  EXPECT_EQ(field->text(), c.text);
  EXPECT_EQ(field->caretPosition(), c.caret);
  EXPECT_TRUE(field->isFocused());
}

// 26 small and 14 capital letters: twice the limit of the case that pastes it. It stands above the
// cases so that it is initialised before they copy it.
const std::string kForty = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

// In caret_moves_and_inserts the caret goes from 3 to 1, X makes "aXbc", Home and Delete leave
// "Xbc", and End with d gives "Xbcd" and caret 4. In the Persian case Backspace leaves two
// letters, Left moves from 0 to 1, and the inserted mark puts the caret at 2. The paste into
// "abcd" has room for two of its three letters. In integer_only the last minus is refused because
// one is already there, so the caret stays at 0. The byte literal is split because a hex escape
// would swallow a following b or c.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldEdits,
    ::testing::Values(
        EditCase{"backspace_then_type",
                 0,
                 InputContentType::Standard,
                 {std::string("Ali"), KeyCode::Backspace, std::string("y")},
                 "",
                 "Aly",
                 3},
        EditCase{"caret_moves_and_inserts",
                 0,
                 InputContentType::Standard,
                 {std::string("abc"), KeyCode::LeftArrow, KeyCode::LeftArrow, std::string("X"),
                  KeyCode::Home, KeyCode::Delete, KeyCode::End, std::string("d")},
                 "",
                 "Xbcd",
                 4},
        EditCase{"edges_do_nothing",
                 0,
                 InputContentType::Standard,
                 {std::string("ab"), KeyCode::Delete, KeyCode::RightArrow, KeyCode::Home,
                  KeyCode::Backspace, KeyCode::LeftArrow},
                 "",
                 "ab",
                 0},
        // Persian: positions are code points, and Left moves towards the end on screen.
        EditCase{"persian_name",
                 10,
                 InputContentType::Standard,
                 {std::string("علی"), KeyCode::Backspace, KeyCode::Home, KeyCode::LeftArrow,
                  std::string("\u200c")},
                 "",
                 "ع\u200cل",
                 2},
        EditCase{"limit_counts_code_points",
                 4,
                 InputContentType::Standard,
                 {std::string("محمدرضا")},
                 "",
                 "محمد",
                 4},
        EditCase{"paste_is_capped",
                 20,
                 InputContentType::Standard,
                 {KeyCode::V},
                 kForty,
                 kForty.substr(0, 20),
                 20},
        EditCase{"paste_in_the_middle_fills_the_room",
                 6,
                 InputContentType::Standard,
                 {std::string("abcd"), KeyCode::Home, KeyCode::V},
                 "XYZ",
                 "XYabcd",
                 2},
        EditCase{"control_and_broken_bytes_dropped",
                 0,
                 InputContentType::Standard,
                 {std::string("a\x01"
                              "b\xff"
                              "c\n\xc0\xaf\u202e"
                              "d")},
                 "",
                 "abcd",
                 4},
        EditCase{"pasted_line_breaks_dropped",
                 0,
                 InputContentType::Standard,
                 {KeyCode::V},
                 "Ali\r\nReza",
                 "AliReza",
                 7},
        EditCase{"integer_only",
                 0,
                 InputContentType::IntegerNumber,
                 {std::string("-1a2-3"), KeyCode::Home, std::string("-")},
                 "",
                 "-123",
                 0},
        EditCase{"alphanumeric_only",
                 0,
                 InputContentType::Alphanumeric,
                 {std::string("a b_c9علی")},
                 "",
                 "abc9",
                 4}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(InputFieldTest, EnterSubmitsAndClaimsTheKey) {
  Focus();
  Type("Sara");
  // Injected directly because Tap runs two frames, and by the second the claim checked below has
  // lapsed.
  InputInjector::TapKey(KeyCode::Return);
  scene.runtime.RunFrame();
  EXPECT_TRUE(TextInput::KeyClaimed(KeyCode::Return));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(TextInput::active());
  // Enter reports the text through both events, unlike a click elsewhere, which only ends the
  // edit.
  EXPECT_EQ(submitted, (std::vector<std::string>{"Sara"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Sara"}));
  scene.runtime.RunFrame();
  EXPECT_FALSE(TextInput::KeyClaimed(KeyCode::Return));
  // Keys after the edit ended go nowhere.
  Type("x");
  EXPECT_EQ(field->text(), "Sara");
}

TEST_F(InputFieldTest, EscapePutsTheTextBackWithoutEndingTheEditAsDone) {
  field->SetText("Old");
  // Drops the event from the set above, so the list holds only what the edit causes.
  changes.clear();
  Focus();
  Type("er");
  InputInjector::TapKey(KeyCode::Escape);
  scene.runtime.RunFrame();
  EXPECT_TRUE(TextInput::KeyClaimed(KeyCode::Escape));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "Old");
  // Putting the text back is a change too and is reported, but neither end nor submit follows.
  EXPECT_EQ(changes, (std::vector<std::string>{"Older", "Old"}));
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(submitted.empty());
}

TEST_F(InputFieldTest, TheCaretIsShownWhereItIsAndKeepsPersianLettersJoined) {
  Focus();
  Type("ab");
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(label->text(), "a|b");
  field->SetText("\u0639\u0644");
  field->SetCaretPosition(1);
  // A bare bar between two joining letters would make each be drawn in its separate form. A
  // zero-width joiner on each side keeps them in their joined shapes; Latin text, as in "a|b",
  // gets none.
  EXPECT_EQ(label->text(), "\u0639\u200d|\u200d\u0644");
  field->SetCaretPosition(2);
  // At position 2 no letter follows the caret, so only the joiner before it appears.
  EXPECT_EQ(label->text(), "\u0639\u0644\u200d|");
  // Blinking: shown, then hidden for half a period.
  field->caretBlinkRate = 1.0f;
  bool hidden = false, shown = false;
  // Each frame sets one flag: hidden when the label has no bar, shown when it has. The loop must
  // span both halves of the blink for both to be set.
  for (int i = 0; i < 60; ++i) {
    scene.runtime.RunFrame();
    (label->text().find('|') == std::string::npos ? hidden : shown) = true;
  }
  EXPECT_TRUE(hidden && shown);
  Click({650, 120});
  EXPECT_EQ(label->text(), "\u0639\u0644") << "no caret once the edit ended";
}

TEST_F(InputFieldTest, PlaceholderShownExactlyWhileEmpty) {
  EXPECT_TRUE(hint->activeSelf());
  field->SetText("x");
  // Checked without running a frame: setting the text updates the placeholder at once.
  EXPECT_FALSE(hint->activeSelf());
  Focus();
  Tap(KeyCode::Backspace);
  EXPECT_TRUE(hint->activeSelf());
  // The label holds the caret bar here, so the placeholder must follow the field's text and not
  // the label's.
  EXPECT_EQ(label->text(), "|");
}

TEST_F(InputFieldTest, SetTextKeepsTheLimitAndTheRules) {
  field->characterLimit = 3;
  // The line break goes before the limit is counted, giving "abc"; cutting to three first would
  // leave only "ab". One event carries the final text.
  field->SetText("ab\ncdef");
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(changes, (std::vector<std::string>{"abc"}));
  field->SetText("abc");  // no change, no event
  EXPECT_EQ(changes.size(), 1u);
  field->SetTextWithoutNotify("");
  EXPECT_EQ(changes.size(), 1u);
  // The silent set sends no event but still brings the placeholder back.
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(InputFieldTest, OneBoxHasTheKeyboardAtATime) {
  Image* back = scene.Panel("Other", {100, 300}, {300, 50});
  // This box has no label or placeholder, and must still take focus and text without them.
  auto* other = back->gameObject().AddComponent<InputField>();
  scene.runtime.RunFrame();
  Focus();
  Click({200, 320});
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(other->isFocused());
  EXPECT_EQ(InputField::Focused(), other);
  // Moving the focus ends the first box's edit once.
  EXPECT_EQ(ended.size(), 1u);
  Type("B");
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(other->text(), "B");
  // A box that goes away lets go of the keyboard.
  back->gameObject().SetActive(false);
  EXPECT_FALSE(TextInput::active());
  EXPECT_EQ(InputField::Focused(), nullptr);
}

TEST_F(InputFieldTest, ABoxThatCannotBeUsedIsNotFocused) {
  field->SetInteractable(false);
  Focus();
  EXPECT_FALSE(field->isFocused());
  field->SetInteractable(true);
  Focus();
  // Here the box is switched off in mid-edit; the focus is given one frame to go.
  field->SetInteractable(false);
  scene.runtime.RunFrame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(TextInput::active());
}

}  // namespace
}  // namespace kestrel::platform
