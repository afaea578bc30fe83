#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace kestrel::platform {

class Text;

enum class InputContentType {
  Standard,       // any text
  IntegerNumber,  // digits, with one '-' in front
  Alphanumeric,   // ASCII letters and digits
};

// A one-line edit box. A click gives it the keyboard (one box at a time); typed text goes in
// at the caret, Backspace/Delete remove the character before/after it, Left/Right/Home/End
// move it (Left and Right follow the screen, so in right-to-left text Left moves forward),
// Ctrl+V pastes from the clipboard. Enter submits and lets go of the keyboard; Esc puts the
// text back as it was when editing began and lets go, claiming the key so no panel goes back
// on the same press; a press anywhere else ends the edit.
//
// The text is shown in `textComponent` (rich text off: what is typed is shown, tags included)
// with the caret in it while editing; `placeholder` is shown exactly while the text is empty.
// Positions and the limit count code points, so a Persian letter is never cut in half.
class InputField : public Selectable, public IPointerClickHandler {
 public:
  Handle<Text> textComponent;
  Handle<GameObject> placeholder;
  int characterLimit = 0;  // code points; 0 = none
  InputContentType contentType = InputContentType::Standard;
  float caretBlinkRate = 0.85f;  // blinks per second; 0 = a steady caret

  // Every change of the text, typed or set.
  Event<std::string> onValueChanged;
  // The edit ended with Enter or a press elsewhere (not with Esc), with the text.
  Event<std::string> onEndEdit;
  // Enter only.
  Event<std::string> onSubmit;

  const std::string& text() const { return text_; }
  // Cut to the limit and filtered by the content type; notifies when the text changed.
  void SetText(std::string text);
  void SetTextWithoutNotify(std::string text);

  bool isFocused() const { return focused_; }
  // Code points before the caret.
  int caretPosition() const { return caret_; }
  void SetCaretPosition(int position);

  void ActivateInputField();
  // Ends the edit as a press elsewhere would (onEndEdit).
  void DeactivateInputField();

  // The box that has the keyboard, nullptr when none.
  static InputField* Focused();

  void OnPointerClick(const PointerEventData& data) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum class EndReason { Submit, Elsewhere, Cancel, Quiet };

  void Set(std::string text, bool notify);
  void End(EndReason reason);
  // What can go in at the caret without passing the limit or the content type.
  std::string Acceptable(const std::string& typed) const;
  void Insert(const std::string& typed);
  void EraseAt(int index);
  void HandleKey(KeyCode key, bool control);
  void UpdateDisplay();
  bool PressedElsewhere() const;

  std::string text_;
  std::string original_;  // the text when the edit began, for Esc
  int caret_ = 0;
  bool focused_ = false;
  double focusTime_ = 0;
  std::string shown_;  // last text handed to textComponent
  bool shownValid_ = false;
};

}  // namespace kestrel::platform
