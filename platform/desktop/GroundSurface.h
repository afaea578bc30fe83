#pragma once

#include <glm/glm.hpp>

#include "platform/present/MeshRenderer.h"

namespace kestrel::platform {

// What a drawn body's surface is, with Auto settled: planes and broad flat slabs (a map's
// ground piece, at least 40 m across and ten times wider than thick) are ground, the rest
// solid. `model` is the body's local-to-world matrix.
SurfaceKind ResolvedSurface(const MeshRenderer& renderer, const glm::mat4& model);

// The corners of a primitive's unit-size box in its own space (a cube's -0.5..0.5, a plane's
// 10 x 10 sheet, ...).
void PrimitiveBox(PrimitiveType type, glm::vec3& lo, glm::vec3& hi);

}  // namespace kestrel::platform
