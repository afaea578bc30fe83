#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/ImageGeometry.h"
#include "platform/desktop/SpriteLibrary.h"

namespace kestrel::platform {

// The sprites' GL textures: each picture is decoded and uploaded the first time it is drawn
// and kept until the cache goes (or the folder changes). Pictures up to kPackedSide a side are
// packed into shared atlas pages (with their edge pixels repeated around them, so filtering
// never reaches a neighbour), so a panel of different icons draws in one call; larger ones get
// a texture of their own. A sprite without a usable picture gives nullptr and is not tried
// again. Needs a current GL context.
class GlTextureCache {
 public:
  struct Texture {
    unsigned id = 0;  // GLuint
    SpriteShape shape;
    // Where the picture lies in the texture: its top-left and bottom-right corners.
    glm::vec2 uv0{0, 0}, uv1{1, 1};
    glm::vec2 Map(glm::vec2 uv) const { return uv0 + uv * (uv1 - uv0); }
  };
  static constexpr int kPageSide = 1024;
  static constexpr int kPackedSide = 256;

  GlTextureCache() = default;
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // Pictures from now on come from `folder` (its images.json problems are logged as warnings);
  // asking for the folder in use again changes nothing.
  void Open(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return library_.folder(); }

  const Texture* Get(std::string_view sprite);
  int uploaded() const { return static_cast<int>(textures_.size()); }
  // GL textures made: atlas pages and pictures of their own.
  int glTextures() const { return static_cast<int>(pages_.size()) + own_; }

 private:
  struct Page {
    unsigned id = 0;
    int x = 0, y = 0, rowHeight = 0;  // the next free place on the current row
  };
  void Release();
  // Places a w x h block on a page; false when no page has room and a new one cannot be made.
  bool Place(int w, int h, Page*& page, glm::ivec2& at);

  SpriteLibrary library_;
  std::map<std::string, Texture, std::less<>> textures_;
  std::map<std::string, bool, std::less<>> absent_;
  std::vector<Page> pages_;
  std::vector<unsigned> ownTextures_;
  int own_ = 0;
  bool opened_ = false;
};

}  // namespace kestrel::platform
