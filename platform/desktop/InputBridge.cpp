/*
 * Feeds mouse, wheel and keyboard events to InputInjector as touches, keys and text, and presses
 * bound controls through the EventSystem. The mouse finger and its mirrored pinch finger act at
 * once inside the event handlers, while wheel steps pile up in pendingWheel_ and are played out by
 * successive OnFrame calls. SetWindowSize has to follow the window, since points are converted
 * with the scale and height it stores.
 */
#include "platform/desktop/InputBridge.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/input/InputInjector.h"
#include "platform/input/TextInput.h"
#include "platform/ui/EventSystem.h"

namespace kestrel::platform {

namespace {
constexpr float kWheelSpread = 120.0f;  // pixels from the centre each wheel finger starts at
}  // namespace

void InputBridge::SetWindowSize(glm::ivec2 window, glm::ivec2 drawable) {
  // At least one pixel each way, so a window reported as 0 x 0 cannot cause a division by zero
  // here or, through scale_, in ReleaseAll.
  window = glm::max(window, glm::ivec2(1));
  drawable = glm::max(drawable, glm::ivec2(1));
  scale_ = glm::vec2(drawable) / glm::vec2(window);
  windowHeight_ = static_cast<float>(window.y);
  center_ = glm::vec2(drawable) * 0.5f;
}

glm::vec2 InputBridge::ToScreen(glm::vec2 p) const {
  // The half pixel maps pixel centres, and y is flipped: in a window 720 high at scale 2, point
  // (0, 719) becomes (1, 1).
  return {(p.x + 0.5f) * scale_.x, (windowHeight_ - p.y - 0.5f) * scale_.y};
}

void InputBridge::MouseDown(int button, glm::vec2 windowPoint, bool pinchModifier) {
  const glm::vec2 p = ToScreen(windowPoint);
  InputInjector::SetMousePosition(p);
  InputInjector::PressMouseButton(button);
  // Other buttons go on as mouse buttons only, and a second left press must not begin finger 0
  // twice.
  if (button != 0 || mouseDown_)
    return;
  mouseDown_ = true;
  finger_ = p;
  InputInjector::BeginTouch(kMouseFinger, p);
  modifierHeld_ = pinchModifier;
  if (pinchModifier) {
    pinchDown_ = true;
    InputInjector::BeginTouch(kPinchFinger, Mirror(p));
  }
}

void InputBridge::MouseMove(glm::vec2 windowPoint) {
  const glm::vec2 p = ToScreen(windowPoint);
  InputInjector::SetMousePosition(p);
  if (!mouseDown_)
    return;
  finger_ = p;
  InputInjector::MoveTouch(kMouseFinger, p);
  if (pinchDown_)
    InputInjector::MoveTouch(kPinchFinger, Mirror(p));
}

void InputBridge::MouseUp(int button, glm::vec2 windowPoint) {
  const glm::vec2 p = ToScreen(windowPoint);
  InputInjector::SetMousePosition(p);
  InputInjector::ReleaseMouseButton(button);
  if (button != 0 || !mouseDown_)
    return;
  mouseDown_ = false;
  InputInjector::EndTouch(kMouseFinger, p);
  if (pinchDown_) {
    pinchDown_ = false;
    InputInjector::EndTouch(kPinchFinger, Mirror(p));
  }
}

void InputBridge::PinchModifier(bool held) {
  modifierHeld_ = held;
  if (!mouseDown_)
    return;
  // Checking pinchDown_ makes repeated modifier events begin or end finger 1 just once. A key
  // event carries no position, so the last one kept in finger_ is mirrored.
  if (held && !pinchDown_) {
    pinchDown_ = true;
    InputInjector::BeginTouch(kPinchFinger, Mirror(finger_));
  } else if (!held && pinchDown_) {
    pinchDown_ = false;
    InputInjector::EndTouch(kPinchFinger, Mirror(finger_));
  }
}

void InputBridge::Wheel(float steps) {
  if (std::isfinite(steps))
    pendingWheel_ += steps;
  InputInjector::Scroll({0, steps});
}

void InputBridge::OnFrame() {
  const glm::vec2 axis{1, 0};
  // Begin, move and end fall on separate calls, so the engine steps between them and sees the
  // fingers travel.
  switch (wheelPhase_) {
    case 0:
      // A pinch needs both fingers to itself; wait while the mouse finger is down.
      if (pendingWheel_ == 0 || mouseDown_)
        return;
      // One pinch plays at most five steps and the whole sum is cleared, so the excess of a fast
      // spin is dropped. Steps that arrive during a pinch wait for the next one.
      wheelRunning_ = std::clamp(pendingWheel_, -5.0f, 5.0f);
      pendingWheel_ = 0;
      InputInjector::BeginTouch(kWheelFingerA, center_ - axis * kWheelSpread);
      InputInjector::BeginTouch(kWheelFingerB, center_ + axis * kWheelSpread);
      wheelPhase_ = 1;
      return;
    case 1: {
      // Two steps up move each finger from 120 to 156 pixels from the centre; five down bring it
      // to 30, just above the floor of 0.2 * 120 = 24.
      const float d = kWheelSpread * std::max(0.2f, 1.0f + 0.15f * wheelRunning_);
      InputInjector::MoveTouch(kWheelFingerA, center_ - axis * d);
      InputInjector::MoveTouch(kWheelFingerB, center_ + axis * d);
      wheelPhase_ = 2;
      return;
    }
    default:
      InputInjector::EndTouch(kWheelFingerA);
      InputInjector::EndTouch(kWheelFingerB);
      wheelPhase_ = 0;
      return;
  }
}

void InputBridge::Key(KeyCode key, bool down) {
  if (key == KeyCode::None)
    return;
  if (down)
    InputInjector::PressKey(key);
  else
    InputInjector::ReleaseKey(key);
  if (key == KeyCode::LeftControl || key == KeyCode::RightControl)
    PinchModifier(down);
  EventSystem* events = EventSystem::current();
  if (events == nullptr || !Engine::HasCurrent())
    return;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    Binding& b = bindings_[i];
    if (b.key != key)
      continue;
    const int finger = kBindingFingerBase + static_cast<int>(i);
    // Typing a name must not fire the controls bound to its letters, Space or Enter.
    if (down && !b.pressed && !TextInput::active()) {
      if (GameObject* target = Find(b.path)) {
        b.pressed = target;
        events->PressObject(*target, finger);
      }
    } else if (!down) {
      // The handle kept at the press is used instead of a new path lookup, so the release goes to
      // the object that was pressed. It is not held back by an edit box that took the keyboard
      // meanwhile.
      if (GameObject* target = b.pressed.Get())
        events->ReleaseObject(*target, finger);
      b.pressed.Reset();
    }
  }
}

void InputBridge::KeyRepeat(KeyCode key) {
  if (key != KeyCode::None && TextInput::active())
    InputInjector::RepeatKey(key);
}

void InputBridge::Text(std::string_view utf8) {
  if (TextInput::active())
    InputInjector::TypeText(utf8);
}

void InputBridge::BindKey(KeyCode key, std::string objectPath) {
  bindings_.push_back(Binding{key, std::move(objectPath), {}});
}

void InputBridge::ReleaseAll() {
  // Undoes ToScreen to recover the window point behind finger_, because MouseUp converts it again;
  // MouseUp also ends the pinch finger.
  if (mouseDown_)
    MouseUp(0, {finger_.x / scale_.x - 0.5f, windowHeight_ - finger_.y / scale_.y - 0.5f});
  for (size_t i = 0; i < bindings_.size(); ++i) {
    if (GameObject* target = bindings_[i].pressed.Get()) {
      if (EventSystem* events = EventSystem::current())
        events->ReleaseObject(*target, kBindingFingerBase + static_cast<int>(i), false);
    }
    bindings_[i].pressed.Reset();
  }
}

}  // namespace kestrel::platform
