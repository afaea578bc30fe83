/*
 * Hands out textures for sprites by name, uploading each on first request. Get looks among the
 * uploaded and the absent names before asking the library, then either places a small picture on
 * an atlas page or gives a large one its own texture. Open switches folders and empties everything
 * through Release, which also ends the life of the Texture pointers Get returned.
 */
#include "platform/desktop/GlTextureCache.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

GlTextureCache::~GlTextureCache() {
  Release();
}

namespace {

GLuint NewTexture(int w, int h, const uint8_t* pixels) {
  GLuint id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  // Rows are read as tightly packed, whatever alignment an earlier upload left set.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

// The picture with one more pixel on every side, repeating its edge.
std::vector<uint8_t> Padded(const PngImage& image) {
  const int w = image.width + 2, h = image.height + 2;
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    // Shifted by one and clamped, so output rows 0 and 1 both copy source row 0, and the last two
    // both copy the last row.
    const int sy = std::clamp(y - 1, 0, image.height - 1);
    for (int x = 0; x < w; ++x) {
      const int sx = std::clamp(x - 1, 0, image.width - 1);
      std::memcpy(&out[(static_cast<size_t>(y) * w + x) * 4],
                  &image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4], 4);
    }
  }
  return out;
}

}  // namespace

void GlTextureCache::Release() {
  for (Page& p : pages_) {
    GLuint id = p.id;
    gl::DeleteTextures(1, &id);
  }
  for (unsigned t : ownTextures_) {
    GLuint id = t;
    gl::DeleteTextures(1, &id);
  }
  pages_.clear();
  ownTextures_.clear();
  own_ = 0;
  textures_.clear();
  absent_.clear();
}

// Fills the last page in rows, left to right, each as high as its tallest block. A 64-pixel
// picture takes 66 with its border, so 15 fit across 1024 and the 16th starts a new row. Earlier
// pages are not searched again. The page pointer points into pages_, so use it before the next
// Place can add a page.
bool GlTextureCache::Place(int w, int h, Page*& page, glm::ivec2& at) {
  if (!pages_.empty()) {
    Page& p = pages_.back();
    if (p.x + w > kPageSide) {
      p.x = 0;
      p.y += p.rowHeight;
      p.rowHeight = 0;
    }
    if (p.y + h <= kPageSide) {
      at = {p.x, p.y};
      p.x += w;
      p.rowHeight = std::max(p.rowHeight, h);
      page = &p;
      return true;
    }
  }
  // A fresh page, cleared so unused space samples as transparent.
  std::vector<uint8_t> clear(static_cast<size_t>(kPageSide) * kPageSide * 4, 0);
  Page p;
  p.id = NewTexture(kPageSide, kPageSide, clear.data());
  pages_.push_back(p);
  Page& fresh = pages_.back();
  at = {0, 0};
  fresh.x = w;
  fresh.rowHeight = h;
  page = &fresh;
  return true;
}

void GlTextureCache::Open(const std::filesystem::path& folder) {
  // The same folder again keeps what is uploaded (and says its problems only once).
  if (opened_ && folder == library_.folder())
    return;
  opened_ = true;
  Release();
  for (const ContentError& e : library_.Open(folder)) LogWarning(e.ToString());
}

const GlTextureCache::Texture* GlTextureCache::Get(std::string_view sprite) {
  if (auto it = textures_.find(sprite); it != textures_.end())
    return &it->second;
  if (absent_.find(sprite) != absent_.end())
    return nullptr;
  const Sprite* s = library_.Find(sprite);
  if (s == nullptr) {
    // Remembering the miss spares the library a lookup on each later draw.
    absent_.emplace(std::string(sprite), true);
    return nullptr;
  }
  Texture t;
  const int w = s->image.width, h = s->image.height;
  Page* page = nullptr;
  glm::ivec2 at{0, 0};
  // The size check comes first, so a large picture never takes page space.
  if (w <= kPackedSide && h <= kPackedSide && Place(w + 2, h + 2, page, at)) {
    const std::vector<uint8_t> padded = Padded(s->image);
    gl::BindTexture(GL_TEXTURE_2D, page->id);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, w + 2, h + 2, GL_RGBA, GL_UNSIGNED_BYTE,
                      padded.data());
    t.id = page->id;
    const float side = static_cast<float>(kPageSide);
    // The corners skip the border pixel: a 64-pixel picture at (0,0) runs from 1/1024 to 65/1024.
    t.uv0 = glm::vec2(at + 1) / side;
    t.uv1 = glm::vec2(at.x + 1 + w, at.y + 1 + h) / side;
  } else {
    t.id = NewTexture(w, h, s->image.rgba.data());
    ownTextures_.push_back(t.id);
    ++own_;
  }
  t.shape.size = {w, h};
  t.shape.border = s->border;
  // The pixels are in GL by now, and size and border were copied above, so the decoded picture can
  // go.
  library_.DropPixels(sprite);
  return &textures_.emplace(std::string(sprite), t).first->second;
}

}  // namespace kestrel::platform
