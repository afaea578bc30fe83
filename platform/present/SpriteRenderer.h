#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// A flat picture in the world (ground lights, reticles, decals), `size` units large in the
// object's x/y plane, facing along its z axis.
class SpriteRenderer : public Component {
 public:
  std::string sprite;
  Color color = Colors::White;
  glm::vec2 size{1, 1};
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;

  void SetColor(Color c) { color = c; }
  void SetAlpha(float a) { color.a = a; }
};

}  // namespace kestrel::platform
