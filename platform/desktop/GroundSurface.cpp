/*
 * Settles whether a drawn body counts as ground or solid from its own setting, its primitive and
 * the scale in its matrix, and gives the boxes of the built-in primitives.
 */
#include "platform/desktop/GroundSurface.h"

#include <algorithm>

namespace kestrel::platform {

SurfaceKind ResolvedSurface(const MeshRenderer& renderer, const glm::mat4& model) {
  if (renderer.surface != SurfaceKind::Auto)
    return renderer.surface;
  if (renderer.model.empty() && renderer.primitive == PrimitiveType::Plane)
    return SurfaceKind::Ground;
  // The lengths of the matrix's first three columns are the scale along each local axis, whatever
  // the rotation. A scale of 50 x 2 x 60 gives 50 across, and 50 >= 10 * 2 makes it ground.
  const glm::vec3 extent(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                         glm::length(glm::vec3(model[2])));
  const float across = std::min(extent.x, extent.z);
  return across >= 40.0f && across >= 10.0f * extent.y ? SurfaceKind::Ground : SurfaceKind::Solid;
}

void PrimitiveBox(PrimitiveType type, glm::vec3& lo, glm::vec3& hi) {
  switch (type) {
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      lo = {-0.5f, -1.0f, -0.5f};
      hi = {0.5f, 1.0f, 0.5f};
      return;
    case PrimitiveType::Plane:
      lo = {-5.0f, 0.0f, -5.0f};
      hi = {5.0f, 0.0f, 5.0f};
      return;
    case PrimitiveType::Quad:
      lo = {-0.5f, -0.5f, 0.0f};
      hi = {0.5f, 0.5f, 0.0f};
      return;
    default:
      lo = glm::vec3(-0.5f);
      hi = glm::vec3(0.5f);
      return;
  }
}

}  // namespace kestrel::platform
