/*
 * Keeps one set of GL buffers per DynamicMesh and draws them in a mark-and-sweep pass. Draw clears
 * the seen marks, creates or refreshes buffers for each drawable mesh, then frees those of meshes
 * it did not draw. Deleting needs the GL context too, so the object must be destroyed while that
 * is still current.
 */
#include "platform/desktop/GlDynamicMeshes.h"

#include <vector>

#include "platform/core/Engine.h"
#include "platform/desktop/GlShader.h"
#include "platform/present/DynamicMesh.h"

namespace kestrel::platform {

namespace {
struct Vertex {
  glm::vec3 position;
  glm::vec4 color;
};
}  // namespace

GlDynamicMeshes::~GlDynamicMeshes() {
  for (auto& [key, b] : meshes_) Free(b);
}

void GlDynamicMeshes::Free(Buffers& b) {
  if (b.vao) {
    gl::DeleteBuffers(1, &b.vbo);
    gl::DeleteBuffers(1, &b.ebo);
    gl::DeleteVertexArrays(1, &b.vao);
  }
  // Zeroed names make a second Free do nothing.
  b = Buffers{};
}

int GlDynamicMeshes::Draw() {
  for (auto& [key, b] : meshes_) b.seen = false;
  int calls = 0;
  std::vector<Vertex> staging;
  for (DynamicMesh* mesh : FindObjectsOfType<DynamicMesh>()) {
    if (!mesh->isActiveAndEnabled() || mesh->indexCount() < 3 || mesh->vertexCount() == 0)
      continue;
    // operator[] inserts an empty entry for a new mesh. The generation is part of the key, so
    // another generation at the same index gets its own buffers.
    Buffers& b = meshes_[{mesh->id().index, mesh->id().generation}];
    b.seen = true;
    if (b.vao == 0) {
      gl::GenVertexArrays(1, &b.vao);
      gl::GenBuffers(1, &b.vbo);
      gl::GenBuffers(1, &b.ebo);
      gl::BindVertexArray(b.vao);
      gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
      // The vertex array records this binding, so the index upload below needs no rebind; the
      // GL_ARRAY_BUFFER binding is not recorded and is set again there.
      gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ebo);
      FloatAttribute(0, 3, sizeof(Vertex), 0);
      FloatAttribute(1, 4, sizeof(Vertex), offsetof(Vertex, color));
    }
    gl::BindVertexArray(b.vao);
    if (b.revision != mesh->revision()) {
      const auto& p = mesh->positions();
      const auto& c = mesh->colors();
      staging.resize(p.size());
      for (size_t i = 0; i < p.size(); ++i)
        staging[i] = {p[i], glm::vec4(c[i].r, c[i].g, c[i].b, c[i].a)};
      gl::BindBuffer(GL_ARRAY_BUFFER, b.vbo);
      gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(staging.size() * sizeof(Vertex)),
                     staging.data(), GL_DYNAMIC_DRAW);
      gl::BufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
                     mesh->indices().data(), GL_DYNAMIC_DRAW);
      b.revision = mesh->revision();
      // Cut to whole triangles: 10 indices draw 9.
      b.count = static_cast<GLsizei>(mesh->indexCount() / 3 * 3);
      ++uploads_;
    }
    gl::DrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    ++calls;
  }
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (!it->second.seen) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  gl::BindVertexArray(0);
  return calls;
}

}  // namespace kestrel::platform
