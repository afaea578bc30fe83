#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include <glm/glm.hpp>

#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

// Draws every active DynamicMesh, uploading a mesh again only when its revision moved on.
// The caller has bound a program that reads positions at location 0 and colours at 1 in world
// space, with blending on. Needs a current GL context.
class GlDynamicMeshes {
 public:
  GlDynamicMeshes() = default;
  ~GlDynamicMeshes();
  GlDynamicMeshes(const GlDynamicMeshes&) = delete;
  GlDynamicMeshes& operator=(const GlDynamicMeshes&) = delete;

  // Returns the draw calls made.
  int Draw();
  int uploads() const { return uploads_; }

 private:
  struct Buffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
    uint64_t revision = ~uint64_t{0};
    GLsizei count = 0;
    bool seen = false;
  };
  static void Free(Buffers& b);

  std::map<std::pair<uint32_t, uint32_t>, Buffers> meshes_;
  int uploads_ = 0;
};

}  // namespace kestrel::platform
