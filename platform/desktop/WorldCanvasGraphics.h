#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiGraphics.h"

namespace kestrel::platform {

// One world-space canvas to draw in the 3D scene: its graphics in drawing order, each with its
// frame in the canvas's own units (the root's rectangle is its RectTransform's, around its
// pivot), and the matrix from those units to the world (the canvas object's transform; the
// canvas's x/y plane, facing along its z axis).
struct WorldCanvasGraphics {
  glm::mat4 toWorld{1.0f};
  std::vector<UiGraphicEntry> entries;
};

// Every active world-space root canvas holding something to draw, with its graphics gathered
// as an overlay canvas's are (active objects, enabled graphics, canvas-group alpha). Masks do
// not clip them: a mask's rectangle is a screen rectangle.
void CollectWorldCanvasGraphics(std::vector<WorldCanvasGraphics>& out);

}  // namespace kestrel::platform
