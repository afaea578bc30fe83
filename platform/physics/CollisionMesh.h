#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace kestrel::platform {

// Triangles for a MeshCollider, in the object's local space: three indices per triangle.
struct CollisionMesh {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
  // Empty when the mesh is usable, else what is wrong with it (an index out of range, a count
  // that is not a multiple of three, no triangles).
  std::string Validate() const;

  // An axis-aligned box of `size` centred at the origin (12 triangles).
  static std::shared_ptr<const CollisionMesh> Box(const glm::vec3& size);
  // A flat grid in the XZ plane, `cells` squares a side, centred at the origin.
  static std::shared_ptr<const CollisionMesh> Grid(float size, int cells);
};

}  // namespace kestrel::platform
