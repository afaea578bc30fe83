/*
 * Keeps a one-line text value, the caret inside it and the claim on the keyboard, and draws both
 * into a Text component. Typed and pasted text is trimmed for the caret position by Acceptable,
 * then goes through Set, which filters the whole value again, stores it, redraws and raises the
 * change event. Update drives an edit each frame: it looks for a press elsewhere first, then feeds
 * the typed input in order. An edit finishes through End, which picks the events to raise from the
 * reason it is given. The caret counts code points while the string is UTF-8, so edits convert
 * through Utf8Prefix before cutting.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TextInput.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {

namespace {

// The box that holds the keyboard, shared by all boxes: ActivateInputField sets it and End clears
// it.
Handle<InputField> g_focused;

// `at` is the code point position the character would take in the result, which is how a '-' is
// limited to the front of an integer.
bool Accepts(InputContentType type, char32_t c, size_t at) {
  switch (type) {
    case InputContentType::Standard:
      return true;
    case InputContentType::IntegerNumber:
      return (c >= U'0' && c <= U'9') || (c == U'-' && at == 0);
    case InputContentType::Alphanumeric:
      return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
  }
  return false;
}

// Without an engine the time stays 0, so the blink phase is 0 and the caret shows steadily.
double Now() {
  return Engine::HasCurrent() ? Engine::Current().unscaledTime() : 0.0;
}

}  // namespace

InputField* InputField::Focused() {
  return g_focused.Get();
}

void InputField::SetText(std::string text) {
  Set(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
  Set(std::move(text), false);
}

// Refused characters are skipped and take no room: an IntegerNumber box with limit 3 turns "1-234"
// into "123". The caret is corrected even when the text turns out unchanged: kept within the text
// during an edit, moved to the end otherwise.
void InputField::Set(std::string text, bool notify) {
  // Set text is held to the same rules as typed text, so a stored value cannot exceed the box.
  std::u32string kept;
  for (char32_t c : DecodeUtf8(TextInput::Clean(text))) {
    if (characterLimit > 0 && kept.size() >= static_cast<size_t>(characterLimit))
      break;
    if (Accepts(contentType, c, kept.size()))
      kept.push_back(c);
  }
  std::string clean = EncodeUtf8(kept);
  caret_ = std::min(caret_, static_cast<int>(kept.size()));
  if (!focused_)
    caret_ = static_cast<int>(kept.size());
  if (clean == text_)
    return;
  // Stored and displayed before the event, so a handler that reads text() sees the new value.
  text_ = std::move(clean);
  UpdateDisplay();
  if (notify)
    onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(CodePointCount(text_)));
  UpdateDisplay();
}

void InputField::ActivateInputField() {
  if (focused_ || !isActiveAndEnabled() || !IsInteractable())
    return;
  // The other box ends first, while it still holds g_focused: its End raises onEndEdit and
  // switches TextInput off, and this box switches it on again below.
  if (InputField* other = g_focused.Get(); other != nullptr && other != this)
    other->End(EndReason::Elsewhere);
  g_focused = this;
  focused_ = true;
  original_ = text_;
  caret_ = static_cast<int>(CodePointCount(text_));
  focusTime_ = Now();
  TextInput::SetActive(true);
  UpdateDisplay();
}

void InputField::DeactivateInputField() {
  End(EndReason::Elsewhere);
}

void InputField::End(EndReason reason) {
  if (!focused_)
    return;
  // Cleared before any event is raised, so a handler that ends the edit again returns at the check
  // above and nothing is raised twice.
  focused_ = false;
  if (g_focused.Get() == this) {
    g_focused.Reset();
    TextInput::SetActive(false);
  }
  UpdateDisplay();
  switch (reason) {
    case EndReason::Submit:
      onEndEdit.Invoke(text_);
      onSubmit.Invoke(text_);
      break;
    case EndReason::Elsewhere:
      onEndEdit.Invoke(text_);
      break;
    case EndReason::Cancel:
      // No onEndEdit here, but onValueChanged fires if the edit had changed the text.
      SetText(original_);
      break;
    case EndReason::Quiet:
      break;
  }
}

void InputField::OnPointerClick(const PointerEventData&) {
  ActivateInputField();
}

void InputField::Start() {
  if (Text* t = textComponent.Get())
    t->richText = false;
  // Authored fields may set the text before the limit or the content type.
  Set(std::string(text_), false);
  // Set returns early when the text passes unchanged, so the first display needs its own call.
  UpdateDisplay();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  End(EndReason::Quiet);
}

void InputField::OnDestroy() {
  End(EndReason::Quiet);
}

// A null handle is a press over no UI and counts as elsewhere; a press on a child of this object
// does not.
bool InputField::PressedElsewhere() const {
  const EventSystem* events = EventSystem::current();
  if (events == nullptr)
    return false;
  for (const Handle<GameObject>& press : events->pressesThisFrame()) {
    const GameObject* target = press.Get();
    if (target == nullptr ||
        (target != &gameObject() && !target->transform().IsChildOf(gameObject().transform())))
      return true;
  }
  return false;
}

void InputField::Update() {
  Selectable::Update();
  if (!focused_)
    return;
  // Checked before the typed input, so keys arriving in the same frame as a press elsewhere are
  // dropped.
  if (!IsInteractable() || PressedElsewhere()) {
    End(EndReason::Elsewhere);
    return;
  }
  for (const TypedInput& typed : TextInput::typed()) {
    if (!focused_)
      break;  // Enter or Esc ended the edit; what follows is not for this box
    if (typed.key != KeyCode::None)
      HandleKey(typed.key, typed.control);
    else
      Insert(typed.text);
  }
  UpdateDisplay();
}

void InputField::HandleKey(KeyCode key, bool control) {
  const int length = static_cast<int>(CodePointCount(text_));
  // Left and Right go by the screen: in right-to-left text the start is on the right.
  const int forward = IsRightToLeftText(text_) ? -1 : 1;
  switch (key) {
    case KeyCode::Backspace:
      if (caret_ > 0) {
        // Stepping back first makes the caret the index of the character to remove, and leaves it
        // where the gap closes.
        --caret_;
        EraseAt(caret_);
      }
      break;
    case KeyCode::Delete:
      if (caret_ < length)
        EraseAt(caret_);
      break;
    case KeyCode::LeftArrow:
      caret_ = std::clamp(caret_ - forward, 0, length);
      break;
    case KeyCode::RightArrow:
      caret_ = std::clamp(caret_ + forward, 0, length);
      break;
    case KeyCode::Home:
      caret_ = 0;
      break;
    case KeyCode::End:
      caret_ = length;
      break;
    case KeyCode::Return:
      TextInput::ClaimKey(KeyCode::Return);
      End(EndReason::Submit);
      break;
    case KeyCode::Escape:
      TextInput::ClaimKey(KeyCode::Escape);
      End(EndReason::Cancel);
      break;
    case KeyCode::V:
      if (control)
        Insert(Clipboard::Current().GetText());
      break;
    default:
      break;
  }
}

std::string InputField::Acceptable(const std::string& typed) const {
  const size_t length = CodePointCount(text_);
  // Compared before subtracting because the sizes are unsigned: limit 5 with 3 code points leaves
  // 2, and a text already at or over the limit leaves 0 instead of wrapping round.
  size_t room = characterLimit > 0 && static_cast<size_t>(characterLimit) > length
                    ? static_cast<size_t>(characterLimit) - length
                    : 0;
  if (characterLimit <= 0)
    room = SIZE_MAX;
  std::u32string out;
  size_t at = static_cast<size_t>(caret_);
  for (char32_t c : DecodeUtf8(TextInput::Clean(typed))) {
    if (out.size() >= room)
      break;
    if (Accepts(contentType, c, at)) {
      out.push_back(c);
      ++at;
    }
  }
  return EncodeUtf8(out);
}

void InputField::Insert(const std::string& typed) {
  const std::string accepted = Acceptable(typed);
  if (accepted.empty())
    return;
  const std::string before = Utf8Prefix(text_, static_cast<size_t>(caret_));
  const std::string after = text_.substr(before.size());
  // Worked out before SetText, from what was accepted: "XY" put into "abcd" at caret 2 gives 4. It
  // is clamped afterwards because an onValueChanged handler may have shortened the text.
  const int caret = caret_ + static_cast<int>(CodePointCount(accepted));
  const std::string old = text_;
  SetText(before + accepted + after);
  if (text_ != old)  // the whole text's rules may still refuse it (a second '-')
    caret_ = std::min(caret, static_cast<int>(CodePointCount(text_)));
}

// Removes the bytes between two prefixes, so a multi-byte character goes whole: index 1 of "abc"
// keeps "a", skips past "ab" and leaves "ac".
void InputField::EraseAt(int index) {
  const std::string before = Utf8Prefix(text_, static_cast<size_t>(index));
  const std::string through = Utf8Prefix(text_, static_cast<size_t>(index) + 1);
  const int caret = caret_;
  SetText(before + text_.substr(through.size()));
  caret_ = caret;
}

void InputField::UpdateDisplay() {
  if (GameObject* p = placeholder.Get()) {
    if (p->activeSelf() != text_.empty())
      p->SetActive(text_.empty());
  }
  Text* t = textComponent.Get();
  if (t == nullptr)
    return;
  std::string shown = text_;
  if (focused_) {
    bool caretOn = true;
    if (caretBlinkRate > 0) {
      const double period = 1.0 / caretBlinkRate;
      // Lit for the first half of each period, counted from the start of the edit: at 0.85 blinks
      // per second that is about 0.59 of every 1.18 seconds.
      caretOn = std::fmod(Now() - focusTime_, period) < period * 0.5;
    }
    if (caretOn) {
      // Joiners on the caret's sides keep the Persian letters around it in their joined
      // forms, so a word does not fall apart while the caret sits inside it.
      const std::vector<char32_t> cps = DecodeUtf8(text_);
      const auto at = static_cast<size_t>(caret_);
      const bool joinBefore = at > 0 && IsRightToLeftCodePoint(cps[at - 1]);
      const bool joinAfter = at < cps.size() && IsRightToLeftCodePoint(cps[at]);
      const std::string before = Utf8Prefix(text_, at);
      shown = before + (joinBefore ? "\u200d|" : "|") + (joinAfter ? "\u200d" : "") +
              text_.substr(before.size());
    }
  }
  // The component's own text is compared too, so a change made to it from outside is overwritten;
  // shownValid_ forces the first write even when the text is empty.
  if (shownValid_ && shown == shown_ && t->text() == shown_)
    return;
  shown_ = shown;
  shownValid_ = true;
  t->SetText(shown);
}

}  // namespace kestrel::platform
