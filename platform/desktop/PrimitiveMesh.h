#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/present/MeshRenderer.h"

namespace kestrel::platform {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;  // outward, unit length
};

// Triangles (three vertices each) of a built-in primitive at the sizes MeshRenderer states:
// cube 1x1x1, sphere 1 across, cylinder and capsule 1 across and 2 high, plane 10x10 in x/z
// facing +y, quad 1x1 in x/y facing -z. Normals are per face for flat shapes and radial for
// round ones.
std::vector<MeshVertex> BuildPrimitiveMesh(PrimitiveType type);

// The same shape for drawing as ground: a cube's top face or a plane split into `cells` x
// `cells` squares (a software rasteriser fills a few screen-sized triangles far slower than
// many small ones); other shapes as BuildPrimitiveMesh gives them.
std::vector<MeshVertex> BuildGroundMesh(PrimitiveType type, int cells);

}  // namespace kestrel::platform
