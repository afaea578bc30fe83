#pragma once

#include <array>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Image.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// What drawing an image needs to know of its sprite: the picture's size in pixels and, for
// sliced images, its border (left, bottom, right, top) in pixels.
struct SpriteShape {
  glm::ivec2 size{0, 0};
  std::optional<std::array<int, 4>> border;
};

// A corner of a drawn triangle: where in the element's local rectangle, and where in the
// sprite (0,0 its top-left pixel row, as the picture is stored; 1,1 bottom-right).
struct ImageVertex {
  glm::vec2 pos;
  glm::vec2 uv;
};

// A tiled image stops adding tiles past this many and stretches them instead, so a tiny sprite
// on a large panel cannot flood a frame with triangles.
inline constexpr int kMaxImageTiles = 1024;

// The triangles (three vertices each, counter-clockwise) an image draws over `rect` (its
// local rectangle, canvas units). With no sprite every type but Filled draws the whole
// rectangle. Sprite pixels count as canvas units, so a sliced image keeps its border at the
// picture's pixel size (shrunk evenly when the rectangle is smaller than the two borders) and a
// tiled one repeats the picture at its pixel size. `preserveAspect` fits a simple or filled
// image's sprite inside the rectangle, centred.
void BuildImageGeometry(const Image& image, const Rect& rect, const SpriteShape* sprite,
                        std::vector<ImageVertex>& out);

}  // namespace kestrel::platform
