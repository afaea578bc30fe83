#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace kestrel::platform {

struct GlyphBitmap;

// Where one glyph sits in the atlas.
struct AtlasGlyph {
  glm::ivec2 origin{0, 0};  // texel of the bitmap's top-left corner
  glm::ivec2 size{0, 0};
  glm::ivec2 bearing{0, 0};  // left and top of the bitmap from the pen on the baseline
};

// A single-channel texture of rasterized glyphs, packed in shelves. The 2x2 texels at the
// origin are white, so untextured quads can share the text batch. When the atlas is full it
// starts over (the `generation` grows), and callers rebuild what they were batching.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 2048);

  using Rasterizer = std::function<GlyphBitmap()>;
  // The glyph's place, rasterizing it on first use.
  const AtlasGlyph& Get(int face, uint32_t glyph, bool italic, const Rasterizer& rasterize);

  int size() const { return size_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  glm::vec2 whiteTexel() const { return {1.0f / size_, 1.0f / size_}; }
  uint64_t generation() const { return generation_; }
  // Rows changed since the last MarkUploaded: [first, last), empty when nothing changed.
  std::pair<int, int> dirtyRows() const { return {dirtyFirst_, dirtyLast_}; }
  void MarkUploaded() {
    dirtyFirst_ = size_;
    dirtyLast_ = 0;
  }
  size_t glyphCount() const { return glyphs_.size(); }

 private:
  void Reset();

  int size_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  uint64_t generation_ = 0;
  int dirtyFirst_ = 0, dirtyLast_ = 0;
};

}  // namespace kestrel::platform
