/*
 * Builds tyre marks as a strip of quads in a ring of slots. AddMark takes the next slot, unlinks
 * whatever the old mark there was joined to, then writes the new mark's vertices and joins it to
 * the caller's previous mark. Each change goes both to the local arrays and, if it exists, to the
 * drawn mesh, so the two must be updated together. Callers chain a strip by passing back the index
 * they last received.
 */
#include "enemies/SkidmarkSystem.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Engine.h"
#include "platform/present/DynamicMesh.h"

namespace kestrel {

namespace {
platform::Handle<SkidmarkSystem> g_instance;
constexpr float kMinIntensity = 0.02f;
// Lifted off the surface so the strip is not lost in the ground it lies on.
constexpr float kLift = 0.02f;

platform::Color MarkColor(float intensity) {
  // Intensity only sets the opacity: 1 gives 0.85 and 0.5 gives 0.425.
  return {0.07f, 0.06f, 0.05f, std::clamp(intensity, 0.0f, 1.0f) * 0.85f};
}

glm::vec3 NormalisedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length < 0.00001f ? glm::vec3(0.0f) : v / length;
}
}  // namespace

SkidmarkSystem* SkidmarkSystem::Instance() {
  return g_instance.Get();
}

// The mesh child is made before SetCapacity, which also sizes the drawn mesh.
void SkidmarkSystem::Awake() {
  g_instance = this;
  platform::GameObject* child = platform::CreateObject("Skidmarks_Mesh", &transform());
  drawn_ = child->AddComponent<platform::DynamicMesh>();
  meshObject_ = child;
  SetCapacity(capacity_);
}

void SkidmarkSystem::OnDestroy() {
  // A newer system may have taken over the instance; only the current holder clears it.
  if (g_instance.Get() == this)
    g_instance = nullptr;
}

void SkidmarkSystem::SetCapacity(int32_t capacity) {
  assert(capacity > 0 && "a skid-mark ring needs room for at least one mark");
  capacity_ = capacity;
  next_ = 0;
  marks_.clear();
  marks_.reserve(static_cast<size_t>(capacity));
  // Sized in full at once, unlike the marks and mesh arrays, which grow by one slot per mark until
  // the ring is full.
  continuedBy_.assign(static_cast<size_t>(capacity), -1);
  vertices_.clear();
  normals_.clear();
  uvs_.clear();
  indices_.clear();
  // Two vertices and six indices per slot: 2048 marks need 4096 and 12288.
  if (platform::DynamicMesh* mesh = drawnMesh())
    mesh->Resize(static_cast<size_t>(capacity) * 2, static_cast<size_t>(capacity) * 6);
}

platform::DynamicMesh* SkidmarkSystem::drawnMesh() const {
  return drawn_.Get();
}

void SkidmarkSystem::ClearTriangles(int32_t slot) {
  const size_t at = static_cast<size_t>(slot) * 6;
  for (size_t k = 0; k < 6; ++k) indices_[at + k] = 0;
  if (platform::DynamicMesh* mesh = drawnMesh()) {
    mesh->SetTriangle(at, 0, 0, 0);
    mesh->SetTriangle(at + 3, 0, 0, 0);
  }
}

int32_t SkidmarkSystem::AddMark(const glm::vec3& position, const glm::vec3& normal, float intensity,
                                int32_t lastIndex) {
  // Written as a negated comparison so that a NaN intensity is refused as well.
  if (!(intensity >= kMinIntensity))
    return -1;
  const int32_t slot = next_;
  next_ = (next_ + 1) % capacity_;
  const bool reusing = slot < markCount();

  if (reusing) {
    // The strip that continued from the recycled mark loses its link to it: its quad would
    // otherwise stretch across the level to wherever the new mark lies.
    const int32_t follower = continuedBy_[static_cast<size_t>(slot)];
    // The link is checked from both ends, so a follower that has since been joined elsewhere keeps
    // its quad.
    if (follower >= 0 && marks_[static_cast<size_t>(follower)].lastIndex == slot) {
      marks_[static_cast<size_t>(follower)].lastIndex = -1;
      ClearTriangles(follower);
    }
    // The old mark's predecessor must forget this slot too, or it would go on naming a mark that
    // is no longer its follower.
    const int32_t previous = marks_[static_cast<size_t>(slot)].lastIndex;
    if (previous >= 0 && continuedBy_[static_cast<size_t>(previous)] == slot)
      continuedBy_[static_cast<size_t>(previous)] = -1;
    continuedBy_[static_cast<size_t>(slot)] = -1;
  }
  // A stale or foreign index (from before a resize, or naming the slot being replaced) starts
  // a new strip instead of reading outside the ring.
  if (lastIndex < 0 || lastIndex >= markCount() || lastIndex == slot)
    lastIndex = -1;

  SkidMark m{position, normal, intensity, lastIndex};
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // A strip start has no travel direction, so one is taken from the surface slope. Where there is
  // none, as on level ground or with two marks on one spot, the zero vector puts both vertices on
  // the mark itself instead of producing NaN.
  const glm::vec3 direction =
      NormalisedOrZero(lastIndex >= 0 ? position - marks_[static_cast<size_t>(lastIndex)].position
                                      : glm::cross(normal, up));
  // With normal (0, 1, 0) and travel along (0, 0, 1) the offset is (0.25, 0, 0) at the default
  // width, so markWidth is half the strip's full width.
  const glm::vec3 offset = markWidth * glm::cross(normal, direction);

  if (!reusing) {
    marks_.push_back(m);
    vertices_.resize(vertices_.size() + 2);
    normals_.resize(normals_.size() + 2);
    uvs_.resize(uvs_.size() + 2);
    indices_.resize(indices_.size() + 6, 0);
  } else {
    marks_[static_cast<size_t>(slot)] = m;
  }
  const size_t v = static_cast<size_t>(slot) * 2;
  vertices_[v] = position - offset;
  vertices_[v + 1] = position + offset;
  normals_[v] = normals_[v + 1] = normal;
  uvs_[v] = {0.0f, static_cast<float>(slot)};
  uvs_[v + 1] = {1.0f, static_cast<float>(slot)};
  if (lastIndex >= 0) {
    const uint32_t l = static_cast<uint32_t>(lastIndex), i = static_cast<uint32_t>(slot);
    const size_t at = static_cast<size_t>(slot) * 6;
    // The quad joins the previous mark's vertex pair to this one's. For lastIndex 3 and slot 4 the
    // triangles are (6, 7, 8) and (7, 9, 8), both wound the same way.
    indices_[at + 0] = 2 * l;
    indices_[at + 1] = 2 * l + 1;
    indices_[at + 2] = 2 * i;
    indices_[at + 3] = 2 * l + 1;
    indices_[at + 4] = 2 * i + 1;
    indices_[at + 5] = 2 * i;
    continuedBy_[static_cast<size_t>(lastIndex)] = slot;
    if (platform::DynamicMesh* mesh = drawnMesh()) {
      mesh->SetTriangle(at, indices_[at], indices_[at + 1], indices_[at + 2]);
      mesh->SetTriangle(at + 3, indices_[at + 3], indices_[at + 4], indices_[at + 5]);
    }
  } else {
    // A reused slot may still hold its old quad, which a strip start must not draw.
    ClearTriangles(slot);
  }
  if (platform::DynamicMesh* mesh = drawnMesh()) {
    // Only the drawn copy is lifted; vertices_ keeps the true surface positions.
    const glm::vec3 lift = normal * kLift;
    mesh->SetVertex(v, vertices_[v] + lift, MarkColor(intensity));
    mesh->SetVertex(v + 1, vertices_[v + 1] + lift, MarkColor(intensity));
  }
  return slot;
}

std::vector<glm::uvec3> SkidmarkSystem::Triangles() const {
  std::vector<glm::uvec3> out;
  for (size_t at = 0; at + 5 < indices_.size(); at += 6) {
    // A real quad cannot look like this: its second index is 2 * l + 1, at least 1 even for slot
    // 0.
    if (indices_[at] == 0 && indices_[at + 1] == 0 && indices_[at + 2] == 0)
      continue;
    out.emplace_back(indices_[at], indices_[at + 1], indices_[at + 2]);
    out.emplace_back(indices_[at + 3], indices_[at + 4], indices_[at + 5]);
  }
  return out;
}

}  // namespace kestrel
