/*
 * Checks triangle data before it is used as a collision shape, and builds two simple meshes, a box
 * and a flat grid, as shared read-only objects. Vertices are laid out in a fixed order, and the
 * index lists depend on that order.
 */
#include "platform/physics/CollisionMesh.h"

namespace kestrel::platform {

std::string CollisionMesh::Validate() const {
  // Tested first because zero is a multiple of three, so an empty list would pass the next check.
  if (indices.empty())
    return "the mesh has no triangles";
  if (indices.size() % 3 != 0)
    return "the index count " + std::to_string(indices.size()) + " is not a multiple of three";
  for (size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= vertices.size()) {
      return "index " + std::to_string(i) + " names vertex " + std::to_string(indices[i]) + " of " +
             std::to_string(vertices.size());
    }
  }
  for (size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return "vertex " + std::to_string(i) + " is not finite";
  }
  return "";
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Box(const glm::vec3& size) {
  auto mesh = std::make_shared<CollisionMesh>();
  const glm::vec3 h = size * 0.5f;
  // The bits of i choose the signs for x, y and z. Corner 5 is binary 101, so it lies at +x, -y,
  // +z; the face table below relies on this numbering.
  for (int i = 0; i < 8; ++i)
    mesh->vertices.emplace_back(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
  // Two triangles a face, wound outwards.
  const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    mesh->indices.insert(mesh->indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
  }
  return mesh;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::Grid(float size, int cells) {
  auto mesh = std::make_shared<CollisionMesh>();
  // Zero or negative counts become one cell, which also keeps the division below valid.
  cells = std::max(1, cells);
  const float step = size / cells, origin = -size * 0.5f;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i)
      mesh->vertices.emplace_back(origin + i * step, 0.0f, origin + j * step);
  }
  const uint32_t row = static_cast<uint32_t>(cells + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(cells); ++j) {
    for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
      // With two cells a side a row has three vertices, so the cell at i = 1, j = 0 uses a = 1, b
      // = 2, c = 4 and d = 5.
      const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
      // Facing +Y in a left-handed frame seen from above: clockwise.
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  }
  return mesh;
}

}  // namespace kestrel::platform
