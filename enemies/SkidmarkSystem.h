#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/present/DynamicMesh.h"

namespace kestrel {

struct SkidMark {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  float intensity = 0.0f;
  int32_t lastIndex = -1;  // previous mark of the same strip, -1 = strip start
};

// The scene's tyre marks: one strip mesh that every vehicle adds to. Marks live in a ring of
// fixed size, so a long fight recycles its oldest marks instead of growing a mesh that would
// cost more each minute; each new mark writes only its own two vertices and two triangles.
class SkidmarkSystem : public platform::Component {
 public:
  static constexpr int32_t kDefaultCapacity = 2048;

  std::string skidMaterial;
  float markWidth = 0.25f;

  static SkidmarkSystem* Instance();

  // Adds a mark and returns its index (its slot in the ring), or -1 when the intensity is below
  // 0.02. A lastIndex that names no live mark starts a new strip.
  int32_t AddMark(const glm::vec3& position, const glm::vec3& normal, float intensity,
                  int32_t lastIndex);

  // Resizes the ring (drops every mark); for scenes that want more or fewer marks.
  void SetCapacity(int32_t capacity);
  int32_t capacity() const { return capacity_; }
  // Marks held, at most the capacity.
  int32_t markCount() const { return static_cast<int32_t>(marks_.size()); }
  const SkidMark& mark(int32_t index) const { return marks_[static_cast<size_t>(index)]; }

  // The mesh: two vertices per slot (2i, 2i + 1), with texture coordinates (0, i) and (1, i).
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  // Six indices per slot; a strip start's are all 0 (degenerate, drawn as nothing).
  const std::vector<uint32_t>& indices() const { return indices_; }
  // The triangles actually drawn, slot by slot, for inspection.
  std::vector<glm::uvec3> Triangles() const;
  // The child whose DynamicMesh the front-end draws; it mirrors the arrays above, lifted a
  // little off the ground and coloured by each mark's intensity.
  platform::GameObject* meshObject() const { return meshObject_.Get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void ClearTriangles(int32_t slot);
  platform::DynamicMesh* drawnMesh() const;

  int32_t capacity_ = kDefaultCapacity;
  int32_t next_ = 0;  // slot the next mark takes
  std::vector<SkidMark> marks_;
  std::vector<int32_t> continuedBy_;  // slot that continues each slot's strip, -1 = none
  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uvs_;
  std::vector<uint32_t> indices_;
  platform::Handle<platform::GameObject> meshObject_;
  platform::Handle<platform::DynamicMesh> drawn_;
};

}  // namespace kestrel
