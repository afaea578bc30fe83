#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace kestrel::platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen during one frame. Positions are screen pixels (origin lower-left).
struct Touch {
  int32_t fingerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 rawPosition{0.0f};    // where the finger first touched
  glm::vec2 deltaPosition{0.0f};  // movement since the previous frame
  float deltaTime = 0.0f;         // time since the touch last changed
  int32_t tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace kestrel::platform
