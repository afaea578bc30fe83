#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Image.h"

namespace kestrel::platform {

// The filled part of an image as triangles in the unit square (0,0 bottom-left .. 1,1): what a
// renderer draws, scaled onto the element's rectangle. Three points per triangle, counter-
// clockwise. An amount of 0 gives no triangles, 1 the whole square.
std::vector<glm::vec2> ImageFillTriangles(FillMethod method, int origin, bool clockwise,
                                          float amount);

// Area of a triangle list (for checks and tests).
float TriangleListArea(const std::vector<glm::vec2>& triangles);

}  // namespace kestrel::platform
