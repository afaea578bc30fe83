#pragma once

#include <array>
#include <glm/glm.hpp>

#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class Canvas;
class RectTransform;

namespace detail {

// A UI element's rectangle in its own space, and the matrix from that space to screen pixels.
// RectTransform works these out by walking up to the canvas; a walk down the tree (hit tests,
// drawing) builds each from its parent's in one step with the same arithmetic.
struct RectFrame {
  Rect rect;
  glm::mat3 toScreen{1.0f};
};

// The area plain children of `canvas` lay out in.
RectFrame CanvasAreaFrame(const Canvas& canvas);
// The frame of the root canvas's own RectTransform `e`: the screen, whatever its values say.
RectFrame CanvasOwnFrame(const RectTransform& e, const Canvas& canvas);
// The frame of `e` placed in `parent`, the frame of the nearest RectTransform above it.
RectFrame ChildFrame(const RectFrame& parent, const RectTransform& e);

std::array<glm::vec2, 4> ScreenCorners(const RectFrame& f);
Rect ScreenBounds(const RectFrame& f);
bool FrameContainsScreenPoint(const RectFrame& f, glm::vec2 screen);

}  // namespace detail

}  // namespace kestrel::platform
