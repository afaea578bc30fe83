#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/KeyCode.h"

namespace kestrel::platform {

// One piece of what the player typed, in the order it came: text the keyboard produced, or a
// key press (held-key repeats included) that an edit box may act on.
struct TypedInput {
  std::string text;  // empty for a key press
  KeyCode key = KeyCode::None;
  bool control = false;  // a Ctrl key was held with the key (Ctrl+V pastes)
};

// Typed text for edit boxes. Text reaches this frame's list through InputInjector::TypeText;
// every key press also lands here, so an edit box sees keys and text interleaved as typed.
struct TextInput {
  // Whether an edit box has the keyboard. The desktop turns the system's text input on while
  // it does and keeps key shortcuts from firing controls.
  static bool active();
  static void SetActive(bool active);

  // What was typed since the last frame, oldest first; empty after the next frame begins.
  static const std::vector<TypedInput>& typed();

  // A control that acted on a key this frame claims it, so that a global shortcut reading the
  // same key (Esc going back a panel) leaves it alone. Claims last until the next frame.
  static void ClaimKey(KeyCode key);
  static bool KeyClaimed(KeyCode key);

  // `utf8` without invalid byte sequences (overlong forms, surrogates, values past U+10FFFF,
  // cut sequences), control characters (C0, DEL, C1), line and paragraph separators, and the
  // direction embeddings, overrides and isolates that would let a text rearrange what follows
  // it. Joiners and non-joiners (needed in Persian) stay.
  static std::string Clean(std::string_view utf8);
};

}  // namespace kestrel::platform
