/*
 * Turns a UI image into textured triangles appended to the caller's list. BuildImageGeometry first
 * settles the rectangle, shrinking it to the sprite's proportions where that applies, then picks
 * the path for the image's type; a sliced image without a border or a tiled one without a sprite
 * falls back to the plain quad. Positions grow upwards while texture rows grow downwards, so each
 * path flips v.
 */
#include "platform/desktop/ImageGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ImageFill.h"

namespace kestrel::platform {

namespace {

// A quad from (x0,y0) to (x1,y1) local, with texture corners u0..u1 and v at the bottom (vb)
// and the top (vt).
void Quad(std::vector<ImageVertex>& out, float x0, float y0, float x1, float y1, float u0, float u1,
          float vb, float vt) {
  // Empty or inverted quads add nothing, so a zero border in Sliced simply drops its row or
  // column.
  if (x1 <= x0 || y1 <= y0)
    return;
  const ImageVertex bl{{x0, y0}, {u0, vb}}, br{{x1, y0}, {u1, vb}}, tr{{x1, y1}, {u1, vt}},
      tl{{x0, y1}, {u0, vt}};
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

Rect FitAspect(const Rect& r, glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0)
    return r;
  const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
  Rect fit = r;
  // A rectangle wider than the picture keeps its height and loses width, otherwise the reverse: a
  // 100 x 100 picture in 300 x 200 becomes 200 x 200, moved 50 to the right.
  if (r.width / r.height > aspect) {
    fit.width = r.height * aspect;
    fit.x = r.x + (r.width - fit.width) * 0.5f;
  } else {
    fit.height = r.width / aspect;
    fit.y = r.y + (r.height - fit.height) * 0.5f;
  }
  return fit;
}

void Simple(const Rect& r, std::vector<ImageVertex>& out) {
  Quad(out, r.x, r.y, r.x + r.width, r.y + r.height, 0, 1, 1, 0);
}

void Sliced(const Rect& r, const SpriteShape& s, std::vector<ImageVertex>& out) {
  const auto& [left, bottom, right, top] = *s.border;
  const glm::vec2 size(s.size);
  // Borders in canvas units, shrunk together when the rectangle cannot hold both.
  float l = static_cast<float>(left), rr = static_cast<float>(right);
  float b = static_cast<float>(bottom), t = static_cast<float>(top);
  // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5, and the middle column
  // vanishes.
  if (l + rr > r.width && l + rr > 0) {
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
  const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
  // The texture is cut at the unshrunk borders, so a squeezed corner still shows its whole part of
  // the picture, scaled down.
  const float us[4] = {0, left / size.x, 1 - right / size.x, 1};
  const float vs[4] = {1, 1 - bottom / size.y, top / size.y, 0};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      Quad(out, xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], us[i + 1], vs[j], vs[j + 1]);
}

void Tiled(const Rect& r, const SpriteShape& s, std::vector<ImageVertex>& out) {
  glm::vec2 tile(s.size);
  if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0)
    return;
  // Too many tiles: larger ones, in the picture's proportions.
  auto count = [&] { return std::ceil(r.width / tile.x) * std::ceil(r.height / tile.y); };
  if (count() > kMaxImageTiles)
    tile *= std::sqrt(count() / kMaxImageTiles);
  // Cut tiles round the count up; grow until it fits.
  while (count() > kMaxImageTiles) tile *= 1.05f;
  // Tiles start at the bottom-left corner; the last ones are cut, with their texture.
  for (float y = r.y; y < r.y + r.height - 1e-4f; y += tile.y) {
    const float h = std::min(tile.y, r.y + r.height - y);
    for (float x = r.x; x < r.x + r.width - 1e-4f; x += tile.x) {
      const float w = std::min(tile.x, r.x + r.width - x);
      // A tile cut to a quarter of its width takes u only up to 0.25, so the picture is cropped
      // rather than squeezed.
      Quad(out, x, y, x + w, y + h, 0, w / tile.x, 1, 1 - h / tile.y);
    }
  }
}

}  // namespace

void BuildImageGeometry(const Image& image, const Rect& rect, const SpriteShape* sprite,
                        std::vector<ImageVertex>& out) {
  const bool fit = image.preserveAspect && sprite != nullptr &&
                   (image.type == ImageType::Simple || image.type == ImageType::Filled);
  const Rect r = fit ? FitAspect(rect, sprite->size) : rect;
  switch (image.type) {
    case ImageType::Filled: {
      const std::vector<glm::vec2> tris = ImageFillTriangles(
          image.fillMethod, image.fillOrigin, image.fillClockwise, image.fillAmount());
      // Fill points are fractions of the rectangle from its bottom-left corner, so one point both
      // places the vertex and, with v flipped, picks its texel.
      for (const glm::vec2& u : tris)
        out.push_back({{r.x + u.x * r.width, r.y + u.y * r.height}, {u.x, 1 - u.y}});
      return;
    }
    case ImageType::Sliced:
      if (sprite != nullptr && sprite->border) {
        Sliced(r, *sprite, out);
        return;
      }
      break;
    case ImageType::Tiled:
      if (sprite != nullptr) {
        Tiled(r, *sprite, out);
        return;
      }
      break;
    case ImageType::Simple:
      break;
  }
  Simple(r, out);
}

}  // namespace kestrel::platform
