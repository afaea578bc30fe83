#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Handle.h"
#include "platform/input/KeyCode.h"

namespace kestrel::platform {

class GameObject;

// Turns the desktop's mouse and keyboard into the phone's touches, through InputInjector:
//  - the left button held and dragged is finger 0;
//  - the pinch modifier (Ctrl) held while finger 0 is down adds finger 1 mirrored through the
//    window centre, so dragging pinches or spreads the two fingers;
//  - each wheel step plays a short two-finger pinch (fingers 8 and 9) around the centre over
//    three frames: up spreads (zoom in), down pinches;
//  - keys are passed on as keys, and a key bound to a control presses and releases it through
//    the event system (as finger 20 + binding index) unless an edit box has the keyboard;
//  - typed text and held-key repeats reach the edit box that has the keyboard.
// Window coordinates are pixels from the top-left; touches are screen pixels from the
// bottom-left, scaled to the drawable size on high-density displays.
class InputBridge {
 public:
  static constexpr int kMouseFinger = 0;
  static constexpr int kPinchFinger = 1;
  static constexpr int kWheelFingerA = 8;
  static constexpr int kWheelFingerB = 9;
  static constexpr int kBindingFingerBase = 20;

  void SetWindowSize(glm::ivec2 window, glm::ivec2 drawable);
  glm::vec2 ToScreen(glm::vec2 windowPoint) const;

  void MouseDown(int button, glm::vec2 windowPoint, bool pinchModifier);
  void MouseMove(glm::vec2 windowPoint);
  void MouseUp(int button, glm::vec2 windowPoint);
  void PinchModifier(bool held);
  void Wheel(float steps);
  void Key(KeyCode key, bool down);
  // The keyboard's auto-repeat of a held key.
  void KeyRepeat(KeyCode key);
  // Text the system's text input produced (UTF-8); dropped while no edit box has the keyboard.
  void Text(std::string_view utf8);
  // Presses the control at `objectPath` (a name or a/b path of an active object) with `key`.
  void BindKey(KeyCode key, std::string objectPath);
  // Releases every touch and bound control (window lost focus).
  void ReleaseAll();

  // Once a frame, before the engine steps: moves the wheel pinch along.
  void OnFrame();

  bool fingerDown() const { return mouseDown_; }
  bool pinching() const { return pinchDown_; }

 private:
  glm::vec2 Mirror(glm::vec2 p) const { return center_ * 2.0f - p; }

  glm::vec2 scale_{1, 1};
  float windowHeight_ = 720;
  glm::vec2 center_{640, 360};
  bool mouseDown_ = false;
  bool pinchDown_ = false;
  bool modifierHeld_ = false;
  glm::vec2 finger_{0, 0};
  // Wheel pinch: steps waiting and the phase of the one running (0 = none).
  float pendingWheel_ = 0;
  float wheelRunning_ = 0;
  int wheelPhase_ = 0;
  struct Binding {
    KeyCode key;
    std::string path;
    Handle<GameObject> pressed;
  };
  std::vector<Binding> bindings_;
};

}  // namespace kestrel::platform
