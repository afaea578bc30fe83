#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

struct HeightField;

// Triangle meshes of the scene's height-field ground (every active TerrainCollider), built once
// per field and kept while the field lives: faceted, with one normal per triangle, in the
// terrain object's space. Needs a current GL context.
class GlTerrain {
 public:
  struct Piece {
    GLuint vao = 0;
    GLsizei count = 0;  // vertices
    glm::mat4 model{1.0f};
    glm::vec2 heightRange{0.0f, 1.0f};  // lowest and highest world height, for the material
  };

  GlTerrain() = default;
  ~GlTerrain();
  GlTerrain(const GlTerrain&) = delete;
  GlTerrain& operator=(const GlTerrain&) = delete;

  // The pieces to draw this frame (positions at location 0, normals at 1).
  const std::vector<Piece>& Collect();

 private:
  struct Built {
    std::weak_ptr<const HeightField> field;
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
    glm::vec2 heightRange{0.0f, 1.0f};
  };
  Built Build(const std::shared_ptr<const HeightField>& field);
  static void Free(Built& b);

  std::map<const HeightField*, Built> built_;
  std::vector<Piece> pieces_;
};

}  // namespace kestrel::platform
