#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrel::platform {

// Keyboard keys and mouse buttons. Letters and digits keep their ASCII values so authored key
// codes read naturally.
enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  Home = 278,
  End,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  RightShift = 303,
  LeftShift,
  RightControl,
  LeftControl,
  RightAlt,
  LeftAlt,
  Mouse0 = 323,
  Mouse1,
  Mouse2,
  Mouse3,
  Mouse4,
  Mouse5,
  Mouse6,
};

inline constexpr int kKeyCodeLimit = 330;

// Key names as scripts write them: "a", "space", "left shift", "up", "escape", "mouse 0",
// "1", "f1" (ASCII letter case ignored). nullopt for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The canonical name, "" for None or an unnamed value.
std::string_view KeyCodeName(KeyCode key);

}  // namespace kestrel::platform
