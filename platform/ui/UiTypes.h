#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/base/Rect.h"

namespace kestrel::platform {

// Colours are linear RGBA in [0,1].
using Color = glm::vec4;

namespace Colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
inline constexpr Color Red{1, 0, 0, 1};
inline constexpr Color Green{0, 1, 0, 1};
inline constexpr Color Blue{0, 0, 1, 1};
inline constexpr Color Yellow{1, 0.92f, 0.016f, 1};
inline constexpr Color Gray{0.5f, 0.5f, 0.5f, 1};
}  // namespace Colors

// "#rrggbb" or "#rrggbbaa" (the '#' optional); nullopt for anything else.
std::optional<Color> ParseHtmlColor(std::string_view text);

// Rect (platform/base/Rect.h) is the rectangle type of screens and UI alike: x, y of the
// lower-left corner, width and height, y up.
inline Rect RectFromMinMax(glm::vec2 min, glm::vec2 max) {
  return {min.x, min.y, max.x - min.x, max.y - min.y};
}
inline bool RectsOverlap(const Rect& a, const Rect& b) {
  return b.x < a.xMax() && b.xMax() > a.x && b.y < a.yMax() && b.yMax() > a.y;
}

// Padding of a layout group, in canvas units.
struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Where content sits inside its rectangle (text alignment, layout child alignment).
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// 0 = left/bottom, 0.5 = centre, 1 = right/top.
inline glm::vec2 AnchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

}  // namespace kestrel::platform
