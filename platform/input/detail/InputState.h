#pragma once
// Internal to platform/input: the state the input system promotes and Input reads.

#include <bitset>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/input/KeyCode.h"
#include "platform/input/TextInput.h"
#include "platform/input/Touch.h"

namespace kestrel::platform::detail {

struct InputEvent {
  enum class Kind {
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    MouseMove,
    MouseDown,
    MouseUp,
    Scroll,
    KeyDown,
    KeyUp,
    KeyRepeat,  // a held key repeating: reaches the typed list only
    Text        // typed text, in `text` (already cleaned)
  };
  Kind kind;
  int32_t id = 0;  // finger id, mouse button or key code
  glm::vec2 value{0.0f};
  bool hasValue = false;
  std::string text;
};

struct TouchRecord {
  Touch touch;
  glm::vec2 previousPosition{0.0f};
  double lastChange = 0.0;
};

struct InputState {
  std::vector<InputEvent> queue;
  // Working lists of the frame's promotion, kept so their capacity carries over between frames.
  std::vector<InputEvent> promoting;
  std::vector<int64_t> changedChannels, postponedChannels;
  std::vector<TouchRecord> touches;

  std::bitset<kKeyCodeLimit> held, down, up;
  // Typed text and key presses of this frame for edit boxes, and keys claimed by a control.
  std::vector<TypedInput> typed;
  std::bitset<kKeyCodeLimit> claimed;
  bool textActive = false;
  glm::vec2 mousePosition{0.0f};
  glm::vec2 mouseDelta{0.0f};
  glm::vec2 scroll{0.0f};
  bool simulateMouse = true;
  bool multiTouch = true;
  int32_t mouseFinger = -1;  // the touch driving the simulated mouse

  // Easing of the keyboard axes.
  float horizontal = 0.0f;
  float vertical = 0.0f;

  // Taps: where and when the last touch ended, for tap counts.
  glm::vec2 lastTapPosition{0.0f};
  double lastTapTime = -1e9;
  int32_t lastTapCount = 0;

  std::set<std::string, std::less<>> reportedNames;

  void Clear() {
    queue.clear();
    touches.clear();
    held.reset();
    typed.clear();
    claimed.reset();
    textActive = false;
    down.reset();
    up.reset();
    mouseDelta = scroll = glm::vec2(0.0f);
    mouseFinger = -1;
    horizontal = vertical = 0.0f;
    lastTapTime = -1e9;
    lastTapCount = 0;
    reportedNames.clear();
  }
};

InputState& State();

}  // namespace kestrel::platform::detail
