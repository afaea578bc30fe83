#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

namespace kestrel::platform {

class MeshRenderer;

// The lowest quality's shadows: a soft dark disc on the ground under each shadow-casting body
// (the bodies of one collider-carrying object make one disc over their joint bounds), fading as
// the body rises. The ground is the scene's height fields and its ground slabs; a body above
// none of them casts no disc.
class GlBlobShadows {
 public:
  // Height above its ground at which a body's disc has faded out.
  static constexpr float kFadeHeight = 40.0f;

  // Emits the discs as triangles, vertex by vertex (world position, colour with alpha).
  void Build(const std::vector<MeshRenderer*>& opaque,
             const std::function<void(const glm::vec3&, const glm::vec4&)>& vertex);
  int discs() const { return discs_; }

 private:
  struct Slab {
    glm::vec2 lo, hi;
    float top;
  };
  struct Group {
    const void* key;
    glm::vec3 lo, hi;
  };
  std::vector<Slab> slabs_;
  std::vector<Group> groups_;
  int discs_ = 0;
};

}  // namespace kestrel::platform
