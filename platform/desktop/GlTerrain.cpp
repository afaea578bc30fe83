/*
 * Turns the height fields of active terrain colliders into vertex buffers and lists what to draw
 * each frame. Collect first drops the meshes of dead fields, then finds or builds the mesh for
 * each collider's field and adds a Piece with its placement. Meshes are keyed by field address, so
 * colliders sharing a field share one mesh, and the weak pointer beside it lets the field die.
 */
#include "platform/desktop/GlTerrain.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/PrimitiveMesh.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrel::platform {

GlTerrain::~GlTerrain() {
  for (auto& [key, b] : built_) Free(b);
}

void GlTerrain::Free(Built& b) {
  if (b.vbo)
    gl::DeleteBuffers(1, &b.vbo);
  if (b.vao)
    gl::DeleteVertexArrays(1, &b.vao);
  b.vao = b.vbo = 0;
}

// Every cell between four samples becomes two triangles with unshared vertices, so 3 x 3 samples
// give 4 cells and 24 vertices. Each axis needs at least two samples, or the spacing divides by
// zero; Collect calls this only for fields that pass Validate.
GlTerrain::Built GlTerrain::Build(const std::shared_ptr<const HeightField>& field) {
  const HeightField& f = *field;
  const float dx = f.size.x / static_cast<float>(f.samplesX - 1);
  const float dz = f.size.z / static_cast<float>(f.samplesZ - 1);
  auto at = [&](int i, int j) {
    return glm::vec3(static_cast<float>(i) * dx, f.At(i, j), static_cast<float>(j) * dz);
  };
  std::vector<MeshVertex> v;
  v.reserve(static_cast<size_t>(f.samplesX - 1) * (f.samplesZ - 1) * 6);
  auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction, so it takes straight up.
    n = len > 1e-8f ? n / len : glm::vec3(0, 1, 0);
    if (n.y < 0)
      n = -n;  // the ground faces up whichever way the cell was wound
    v.push_back({a, n});
    v.push_back({b, n});
    v.push_back({c, n});
  };
  float lo = f.heights.empty() ? 0.0f : f.heights[0], hi = lo;
  for (float h : f.heights) {
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  for (int j = 0; j + 1 < f.samplesZ; ++j) {
    for (int i = 0; i + 1 < f.samplesX; ++i) {
      const glm::vec3 p00 = at(i, j), p10 = at(i + 1, j), p01 = at(i, j + 1),
                      p11 = at(i + 1, j + 1);
      tri(p00, p01, p10);
      tri(p10, p01, p11);
    }
  }
  Built b;
  b.field = field;
  // Flat ground still gets a range of 0.01, so highest minus lowest does not come out as zero.
  b.heightRange = {lo, std::max(hi, lo + 0.01f)};
  gl::GenVertexArrays(1, &b.vao);
  gl::GenBuffers(1, &b.vbo);
  gl::BindVertexArray(b.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)), v.data(),
                 GL_STATIC_DRAW);
  FloatAttribute(0, 3, sizeof(MeshVertex), 0);
  FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
  gl::BindVertexArray(0);
  b.count = static_cast<GLsizei>(v.size());
  return b;
}

const std::vector<GlTerrain::Piece>& GlTerrain::Collect() {
  // The returned list is reused, so a reference from an earlier call shows the new contents.
  pieces_.clear();
  // Meshes of fields nobody holds any more go first, so a new field at a reused address is
  // never mistaken for the old one.
  for (auto it = built_.begin(); it != built_.end();) {
    if (it->second.field.expired()) {
      Free(it->second);
      it = built_.erase(it);
    } else {
      ++it;
    }
  }
  for (TerrainCollider* t : FindObjectsOfType<TerrainCollider>()) {
    const std::shared_ptr<const HeightField>& field = t->heightField();
    if (!t->isActiveAndEnabled() || !field)
      continue;
    auto it = built_.find(field.get());
    if (it == built_.end()) {
      // The collider has already said what is wrong with a field it refused; it draws nothing.
      Built b;
      if (field->Validate().empty())
        b = Build(field);
      else
        b.field = field;
      // Refused fields are stored too, with a count of 0, so Validate runs once per field rather
      // than every frame.
      it = built_.emplace(field.get(), b).first;
    }
    if (it->second.count == 0)
      continue;
    Piece p;
    p.vao = it->second.vao;
    p.count = it->second.count;
    // Placed at the object's position only, as the collider is.
    const glm::vec3 origin = t->transform().position();
    p.model = glm::translate(glm::mat4(1.0f), origin);
    // Heights move with the object: a range of 2 to 10 on an object at y 5 becomes 7 to 15.
    p.heightRange = it->second.heightRange + glm::vec2(origin.y);
    pieces_.push_back(p);
  }
  return pieces_;
}

}  // namespace kestrel::platform
