#pragma once

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/KeyCode.h"

namespace kestrel::platform {

// Feeds input into the engine: the desktop front-end from its window events, the headless
// runtime, tests and the autopilot by hand. Events queue up and take effect together at the
// start of the next frame, in the order they were queued; the input system is added to the
// running engine on the first call.
//
//   InputInjector::BeginTouch(0, {100, 200});   // next frame: touch 0 Began
//   runtime.RunFrame();
//   InputInjector::MoveTouch(0, {140, 200});    // next frame: Moved, delta (40, 0)
//   runtime.RunFrame();
//   InputInjector::EndTouch(0);                  // next frame: Ended; gone the frame after
//
// A touch that begins and ends before one frame runs is still reported: Began in the first
// frame, Ended in the next. A finger that does not move in a frame is Stationary.
struct InputInjector {
  static void BeginTouch(int32_t fingerId, const glm::vec2& position);
  static void MoveTouch(int32_t fingerId, const glm::vec2& position);
  // Ends at the last known position, or at `position` when given.
  static void EndTouch(int32_t fingerId);
  static void EndTouch(int32_t fingerId, const glm::vec2& position);
  static void CancelTouch(int32_t fingerId);

  static void SetMousePosition(const glm::vec2& position);
  static void PressMouseButton(int button);
  static void ReleaseMouseButton(int button);
  static void Scroll(const glm::vec2& delta);

  static void PressKey(KeyCode key);
  static void ReleaseKey(KeyCode key);
  // Press now, release one frame later: Down in the next frame, Up in the frame after.
  static void TapKey(KeyCode key);
  // A held key repeating (the keyboard's auto-repeat): one more press for edit boxes
  // (TextInput::typed), no change to GetKey/GetKeyDown. Ignored unless the key is held.
  static void RepeatKey(KeyCode key);
  // Text the keyboard produced (UTF-8), for edit boxes. Invalid sequences and control
  // characters are dropped (TextInput::Clean); what is left arrives in the next frame.
  static void TypeText(std::string_view utf8);

  // When true (default), a touch also drives mouse button 0 and the mouse position, as phones
  // report it; the desktop front-end turns it off for real mice.
  static void SetSimulateMouseWithTouches(bool simulate);
};

}  // namespace kestrel::platform
