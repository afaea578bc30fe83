/*
 * Packs glyph bitmaps side by side into rows of a square single-channel image and remembers each
 * place, so a glyph is rasterized once until the next reset. A miss copies the bitmap in and
 * widens the dirty rows for the next upload.
 */
#include "platform/desktop/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "platform/desktop/TextShaper.h"

namespace kestrel::platform {

GlyphAtlas::GlyphAtlas(int size) : size_(size) {
  Reset();
}

void GlyphAtlas::Reset() {
  pixels_.assign(static_cast<size_t>(size_) * size_, 0);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) pixels_[static_cast<size_t>(y) * size_ + x] = 255;
  glyphs_.clear();
  shelfX_ = 3;
  shelfY_ = 0;
  shelfHeight_ = 3;
  ++generation_;
  dirtyFirst_ = 0;
  dirtyLast_ = size_;
}

const AtlasGlyph& GlyphAtlas::Get(int face, uint32_t glyph, bool italic,
                                  const Rasterizer& rasterize) {
  // The glyph fills the low 32 bits, the slant is bit 32 and the face sits above, so upright glyph
  // 5 of face 1 has key 0x200000005.
  const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(face)) << 33) |
                       (static_cast<uint64_t>(italic ? 1 : 0) << 32) | glyph;
  if (auto it = glyphs_.find(key); it != glyphs_.end())
    return it->second;
  GlyphBitmap bm = rasterize();
  const int w = std::min(bm.width, size_ - 2), h = std::min(bm.height, size_ - 2);
  // The extra texel keeps a gap between neighbours, so filtered sampling does not pick up the next
  // glyph.
  if (shelfX_ + w + 1 > size_) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  // A reset forgets all places handed out so far, which is why callers must compare the
  // generation.
  if (shelfY_ + h + 1 > size_) {
    Reset();
    shelfX_ = 3;
  }
  AtlasGlyph g;
  g.origin = {shelfX_, shelfY_};
  g.size = {w, h};
  g.bearing = {bm.left, bm.top};
  for (int y = 0; y < h; ++y) {
    std::memcpy(&pixels_[static_cast<size_t>(shelfY_ + y) * size_ + shelfX_],
                &bm.pixels[static_cast<size_t>(y) * bm.width], static_cast<size_t>(w));
  }
  dirtyFirst_ = std::min(dirtyFirst_, shelfY_);
  dirtyLast_ = std::max(dirtyLast_, shelfY_ + h);
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace kestrel::platform
