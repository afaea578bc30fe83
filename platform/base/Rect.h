#pragma once

#include <glm/glm.hpp>

namespace kestrel::platform {

// A rectangle in screen or viewport units: x, y of the lower-left corner, width and height.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 position() const { return {x, y}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(const glm::vec2& p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kestrel::platform
