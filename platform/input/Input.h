#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace kestrel::platform {

// The frame's input, as the input system promoted it at the start of the frame. "Down" and
// "Up" hold for exactly the frame in which the press or release is seen.
//
// Touches are reported in the order the fingers first touched. A touch that ended (or was
// cancelled) is reported once with that phase and is gone the frame after.
struct Input {
  static int touchCount();
  // The i-th touch of this frame; asserts on an index outside [0, touchCount()).
  static Touch GetTouch(int index);
  static bool touchSupported();
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);

  // Mouse buttons 0 (left), 1 (right), 2 (middle).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition();  // pixels, z = 0
  static glm::vec2 mouseScrollDelta();
  static bool mousePresent();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // By name (see KeyCodeFromName); an unknown name logs an error once and reads as not held.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool anyKey();
  static bool anyKeyDown();

  // Virtual axes: "Horizontal" (A/D, left/right arrows), "Vertical" (S/W, down/up arrows),
  // "Mouse X", "Mouse Y" (mouse movement this frame x 0.1), "Mouse ScrollWheel".
  // GetAxis eases keyboard axes towards their target at 3 units per second and snaps to 0
  // when the direction reverses; GetAxisRaw gives -1, 0 or 1. Unknown axes log an error once
  // and read 0.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);
  // Buttons: "Fire1" (left mouse, left control), "Fire2" (right mouse, left alt), "Fire3"
  // (middle mouse, left shift), "Jump" (space), "Submit" (return), "Cancel" (escape).
  static bool GetButton(std::string_view button);
  static bool GetButtonDown(std::string_view button);
  static bool GetButtonUp(std::string_view button);

  // Clears held keys, buttons and touches, and every queued event.
  static void ResetInputAxes();
};

enum class CursorLockMode { None, Locked, Confined };

// The pointer's visibility and lock, as the desktop front-end applies them.
struct Cursor {
  static bool visible();
  static void SetVisible(bool visible);
  static CursorLockMode lockState();
  static void SetLockState(CursorLockMode mode);
};

}  // namespace kestrel::platform
