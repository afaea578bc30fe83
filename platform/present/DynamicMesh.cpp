/*
 * Edits a triangle mesh in place and bumps one revision counter on every change, so a reader can
 * tell when its copy is stale. Resize has to come first, since the setters only overwrite entries
 * that already exist. Positions and colours are resized together, so one index serves both.
 */
#include "platform/present/DynamicMesh.h"

#include <cassert>

namespace kestrel::platform {

void DynamicMesh::Resize(size_t vertexCount, size_t indexCount) {
  positions_.resize(vertexCount, glm::vec3(0.0f));
  colors_.resize(vertexCount, Color{0, 0, 0, 0});
  // Integer division drops a partial triangle: 8 indices become 6.
  indices_.resize(indexCount / 3 * 3, 0);
  // A triangle naming a vertex that is gone would be drawn from outside the vertex buffer:
  // it becomes an empty one instead.
  for (size_t at = 0; at < indices_.size(); at += 3) {
    if (indices_[at] >= vertexCount || indices_[at + 1] >= vertexCount ||
        indices_[at + 2] >= vertexCount)
      indices_[at] = indices_[at + 1] = indices_[at + 2] = 0;
  }
  ++revision_;
}

void DynamicMesh::SetVertex(size_t index, const glm::vec3& position, Color color) {
  assert(index < positions_.size() && "a dynamic mesh vertex past its end");
  positions_[index] = position;
  colors_[index] = color;
  ++revision_;
}

void DynamicMesh::SetTriangle(size_t at, uint32_t a, uint32_t b, uint32_t c) {
  // The position counts indices, not triangles: the second triangle starts at 3.
  assert(at + 3 <= indices_.size() && "a dynamic mesh triangle past its end");
  assert(a < positions_.size() && b < positions_.size() && c < positions_.size() &&
         "a dynamic mesh triangle naming a vertex it does not have");
  indices_[at] = a;
  indices_[at + 1] = b;
  indices_[at + 2] = c;
  ++revision_;
}

void DynamicMesh::Clear() {
  positions_.clear();
  colors_.clear();
  indices_.clear();
  ++revision_;
}

}  // namespace kestrel::platform
