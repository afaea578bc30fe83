/*
 * Turns each injector call into an InputEvent on the queue in detail::State(), which
 * InputSystem::OnFrameBegin drains at the start of a frame. Held keys, touches and the mouse
 * position stay as they are until then; the simulateMouse flag alone is written directly. Button
 * and key codes are checked before queuing because the frame step uses them as indexes into
 * fixed-size bitsets.
 */
#include "platform/input/InputInjector.h"

#include <cassert>

#include "platform/input/InputSystem.h"
#include "platform/input/TextInput.h"
#include "platform/input/detail/InputState.h"

namespace kestrel::platform {

namespace {
using detail::InputEvent;
using Kind = InputEvent::Kind;

void Queue(Kind kind, int32_t id, glm::vec2 value = glm::vec2(0.0f), bool hasValue = false) {
  // Must come before the push: installing into a different engine clears the state, queue
  // included, so an event queued first would be lost.
  InputSystem::EnsureInstalled();
  auto& queue = detail::State().queue;
  if (queue.capacity() == 0)
    queue.reserve(64);  // a frame's worth of injected input, so injecting seldom grows it
  queue.push_back(InputEvent{kind, id, value, hasValue, {}});
}

bool ValidButton(int button) {
  // A debug build stops here; with asserts compiled out, the returned false makes the caller drop
  // the event.
  assert(button >= 0 && button <= 6 && "mouse buttons are 0..6");
  return button >= 0 && button <= 6;
}

bool ValidKey(KeyCode key) {
  const int v = static_cast<int>(key);
  assert(v > 0 && v < kKeyCodeLimit && "not a key code");
  return v > 0 && v < kKeyCodeLimit;
}
}  // namespace

void InputInjector::BeginTouch(int32_t fingerId, const glm::vec2& position) {
  Queue(Kind::TouchBegin, fingerId, position, true);
}
void InputInjector::MoveTouch(int32_t fingerId, const glm::vec2& position) {
  Queue(Kind::TouchMove, fingerId, position, true);
}
void InputInjector::EndTouch(int32_t fingerId) {
  Queue(Kind::TouchEnd, fingerId);
}
void InputInjector::EndTouch(int32_t fingerId, const glm::vec2& position) {
  Queue(Kind::TouchEnd, fingerId, position, true);
}
void InputInjector::CancelTouch(int32_t fingerId) {
  Queue(Kind::TouchCancel, fingerId);
}
void InputInjector::SetMousePosition(const glm::vec2& position) {
  Queue(Kind::MouseMove, 0, position, true);
}
void InputInjector::PressMouseButton(int button) {
  if (ValidButton(button))
    Queue(Kind::MouseDown, button);
}
void InputInjector::ReleaseMouseButton(int button) {
  if (ValidButton(button))
    Queue(Kind::MouseUp, button);
}
void InputInjector::Scroll(const glm::vec2& delta) {
  Queue(Kind::Scroll, 0, delta, true);
}
void InputInjector::PressKey(KeyCode key) {
  if (ValidKey(key))
    Queue(Kind::KeyDown, static_cast<int32_t>(key));
}
void InputInjector::ReleaseKey(KeyCode key) {
  if (ValidKey(key))
    Queue(Kind::KeyUp, static_cast<int32_t>(key));
}
// Both events enter the queue together. They share one channel in OnFrameBegin, which applies the
// press and puts the release back for the following frame.
void InputInjector::TapKey(KeyCode key) {
  PressKey(key);
  ReleaseKey(key);
}
// Takes effect at once, so it also governs touches already queued. Install sets the flag back to
// true when it meets a new engine, so a choice made before that does not last.
void InputInjector::SetSimulateMouseWithTouches(bool simulate) {
  detail::State().simulateMouse = simulate;
}

}  // namespace kestrel::platform

namespace kestrel::platform {

void InputInjector::RepeatKey(KeyCode key) {
  if (ValidKey(key))
    Queue(Kind::KeyRepeat, static_cast<int32_t>(key));
}

void InputInjector::TypeText(std::string_view utf8) {
  std::string clean = TextInput::Clean(utf8);
  if (clean.empty())
    return;
  Queue(Kind::Text, 0);
  // Queue builds its events with empty text, so the cleaned string is moved into the event just
  // pushed, which is still the last one.
  detail::State().queue.back().text = std::move(clean);
}

}  // namespace kestrel::platform
