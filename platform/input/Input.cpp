/*
 * Answers input queries from one shared state of key bits, touches and axis values. Queries about
 * the frame go through Live, which makes sure the input system is installed, while settings use
 * State directly. Keys and mouse buttons share one index space, so both read the same held, down
 * and up sets. Key and button names are first turned into key codes, and an unknown name is logged
 * once.
 */
#include "platform/input/Input.h"

#include <cassert>
#include <string>

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/detail/InputState.h"

namespace kestrel::platform {

namespace {
using detail::State;

detail::InputState& Live() {
  InputSystem::EnsureInstalled();
  return State();
}

// Returns 0 for a code outside 1 to kKeyCodeLimit - 1, so a bad code cannot index past the bit
// sets; GetKey and its siblings read 0 as "not held".
int KeyIndex(KeyCode key) {
  const int v = static_cast<int>(key);
  return v > 0 && v < kKeyCodeLimit ? v : 0;
}

int ButtonIndex(int button) {
  if (button < 0 || button > 6)
    return 0;
  // Counts up from Mouse0, so the codes of the seven buttons must stay consecutive.
  return static_cast<int>(KeyCode::Mouse0) + button;
}

void ReportOnce(std::string_view what, std::string_view name) {
  auto& names = State().reportedNames;
  // The kind is part of the key, so the same unknown name is logged once as a key and once more as
  // an axis.
  std::string key = std::string(what) + ":" + std::string(name);
  if (names.insert(key).second)
    LogError("Input: unknown " + std::string(what) + " \"" + std::string(name) + "\"");
}

std::optional<KeyCode> NamedKey(std::string_view name) {
  auto key = KeyCodeFromName(name);
  if (!key)
    ReportOnce("key", name);
  return key;
}

// A button with a single key lists it twice, so ButtonBit can test both without a special case.
struct ButtonKeys {
  std::string_view name;
  KeyCode a, b;
};
constexpr ButtonKeys kButtons[] = {
    {"Fire1", KeyCode::Mouse0, KeyCode::LeftControl}, {"Fire2", KeyCode::Mouse1, KeyCode::LeftAlt},
    {"Fire3", KeyCode::Mouse2, KeyCode::LeftShift},   {"Jump", KeyCode::Space, KeyCode::Space},
    {"Submit", KeyCode::Return, KeyCode::Return},     {"Cancel", KeyCode::Escape, KeyCode::Escape},
};

const ButtonKeys* FindButton(std::string_view name) {
  for (const ButtonKeys& b : kButtons) {
    if (b.name == name)
      return &b;
  }
  ReportOnce("button", name);
  return nullptr;
}

// Either key is enough, whichever set is passed: for "Fire1", releasing the mouse button reads as
// up even while left control is held.
template <class Bits>
bool ButtonBit(std::string_view name, const Bits& bits) {
  const ButtonKeys* b = FindButton(name);
  return b && (bits[KeyIndex(b->a)] || bits[KeyIndex(b->b)]);
}

// Kept apart from the input state, so ResetInputAxes does not touch them.
bool CursorVisible = true;
CursorLockMode CursorLock = CursorLockMode::None;
}  // namespace

int Input::touchCount() {
  return static_cast<int>(Live().touches.size());
}

Touch Input::GetTouch(int index) {
  const auto& touches = Live().touches;
  assert(index >= 0 && index < static_cast<int>(touches.size()) && "touch index out of range");
  // Where NDEBUG removes the assert, a bad index gives a default Touch instead of reading past the
  // list.
  if (index < 0 || index >= static_cast<int>(touches.size()))
    return Touch{};
  return touches[index].touch;
}

bool Input::touchSupported() {
  return true;
}
bool Input::multiTouchEnabled() {
  return State().multiTouch;
}
void Input::SetMultiTouchEnabled(bool enabled) {
  State().multiTouch = enabled;
}

bool Input::GetMouseButton(int button) {
  const int i = ButtonIndex(button);
  return i && Live().held[i];
}
bool Input::GetMouseButtonDown(int button) {
  const int i = ButtonIndex(button);
  return i && Live().down[i];
}
bool Input::GetMouseButtonUp(int button) {
  const int i = ButtonIndex(button);
  return i && Live().up[i];
}
glm::vec3 Input::mousePosition() {
  return glm::vec3(Live().mousePosition, 0.0f);
}
glm::vec2 Input::mouseScrollDelta() {
  return Live().scroll;
}
bool Input::mousePresent() {
  return !State().simulateMouse;
}

bool Input::GetKey(KeyCode key) {
  const int i = KeyIndex(key);
  return i && Live().held[i];
}
bool Input::GetKeyDown(KeyCode key) {
  const int i = KeyIndex(key);
  return i && Live().down[i];
}
bool Input::GetKeyUp(KeyCode key) {
  const int i = KeyIndex(key);
  return i && Live().up[i];
}
bool Input::GetKey(std::string_view name) {
  auto key = NamedKey(name);
  return key && GetKey(*key);
}
bool Input::GetKeyDown(std::string_view name) {
  auto key = NamedKey(name);
  return key && GetKeyDown(*key);
}
bool Input::GetKeyUp(std::string_view name) {
  auto key = NamedKey(name);
  return key && GetKeyUp(*key);
}
bool Input::anyKey() {
  // A touch in whatever phase counts as a key, including one reported as ended this frame.
  return Live().held.any() || !State().touches.empty();
}
bool Input::anyKeyDown() {
  auto& s = Live();
  if (s.down.any())
    return true;
  // Only a touch that began this frame counts as a press; a finger already down does not.
  for (const auto& t : s.touches) {
    if (t.touch.phase == TouchPhase::Began)
      return true;
  }
  return false;
}

float Input::GetAxis(std::string_view axis) {
  auto& s = Live();
  if (axis == "Horizontal")
    return s.horizontal;
  if (axis == "Vertical")
    return s.vertical;
  // Only the two keyboard axes have eased values; other names, unknown ones included, are handled
  // by GetAxisRaw.
  return GetAxisRaw(axis);
}

float Input::GetAxisRaw(std::string_view axis) {
  auto& s = Live();
  auto held = [&](KeyCode k) { return s.held[KeyIndex(k)]; };
  if (axis == "Horizontal") {
    // Opposite keys cancel (D and A give 1 - 1 = 0), and two keys for the same direction still
    // give 1, not 2.
    return (held(KeyCode::D) || held(KeyCode::RightArrow) ? 1.0f : 0.0f) -
           (held(KeyCode::A) || held(KeyCode::LeftArrow) ? 1.0f : 0.0f);
  }
  if (axis == "Vertical") {
    return (held(KeyCode::W) || held(KeyCode::UpArrow) ? 1.0f : 0.0f) -
           (held(KeyCode::S) || held(KeyCode::DownArrow) ? 1.0f : 0.0f);
  }
  // Mouse axes are scaled but not clamped: a movement of 25 reads as 2.5.
  if (axis == "Mouse X")
    return s.mouseDelta.x * 0.1f;
  if (axis == "Mouse Y")
    return s.mouseDelta.y * 0.1f;
  if (axis == "Mouse ScrollWheel")
    return s.scroll.y * 0.1f;
  ReportOnce("axis", axis);
  return 0.0f;
}

bool Input::GetButton(std::string_view button) {
  return ButtonBit(button, Live().held);
}
bool Input::GetButtonDown(std::string_view button) {
  return ButtonBit(button, Live().down);
}
bool Input::GetButtonUp(std::string_view button) {
  return ButtonBit(button, Live().up);
}

void Input::ResetInputAxes() {
  auto& s = State();
  // These are saved before Clear and put back after it, so the settings, the pointer position and
  // an active text entry outlast the reset whatever Clear does to them.
  const bool simulate = s.simulateMouse, multi = s.multiTouch;
  const glm::vec2 mouse = s.mousePosition;
  const bool typing = s.textActive;  // an edit box keeps the keyboard
  s.Clear();
  s.simulateMouse = simulate;
  s.multiTouch = multi;
  s.mousePosition = mouse;
  s.textActive = typing;
}

bool Cursor::visible() {
  return CursorVisible;
}
void Cursor::SetVisible(bool visible) {
  CursorVisible = visible;
}
CursorLockMode Cursor::lockState() {
  return CursorLock;
}
void Cursor::SetLockState(CursorLockMode mode) {
  CursorLock = mode;
}

}  // namespace kestrel::platform
