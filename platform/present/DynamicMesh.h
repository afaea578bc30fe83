#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// A mesh the game rewrites while it runs (tyre marks, decals): world-space vertices with a
// colour each and triangles as index triples, drawn unlit just above what is below it.
class DynamicMesh : public Component {
 public:
  // Resizes both arrays (the index count down to whole triangles); new vertices are transparent
  // at the origin, new indices 0, and a triangle naming a vertex cut off draws nothing.
  void Resize(size_t vertexCount, size_t indexCount);
  size_t vertexCount() const { return positions_.size(); }
  size_t indexCount() const { return indices_.size(); }

  // Asserts on an index outside the arrays.
  void SetVertex(size_t index, const glm::vec3& position, Color color);
  // Three indices from `at`; a triangle whose indices are all equal draws nothing.
  void SetTriangle(size_t at, uint32_t a, uint32_t b, uint32_t c);
  void Clear();

  const std::vector<glm::vec3>& positions() const { return positions_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& indices() const { return indices_; }

  // Bumped by every change; a reader that drew this revision need not upload again.
  uint64_t revision() const { return revision_; }

 private:
  std::vector<glm::vec3> positions_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  uint64_t revision_ = 0;
};

}  // namespace kestrel::platform
