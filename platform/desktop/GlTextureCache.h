#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/desktop/ImageGeometry.h"
#include "platform/desktop/SpriteLibrary.h"

namespace kestrel::platform {

// The sprites' GL textures: each picture is decoded and uploaded the first time it is drawn
// and kept until the cache goes (or the folder changes). A sprite without a usable picture
// gives nullptr and is not tried again. Needs a current GL context.
class GlTextureCache {
 public:
  struct Texture {
    unsigned id = 0;  // GLuint
    SpriteShape shape;
  };

  GlTextureCache() = default;
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // Pictures from now on come from `folder` (its images.json problems are logged as warnings).
  void Open(const std::filesystem::path& folder);
  const std::filesystem::path& folder() const { return library_.folder(); }

  const Texture* Get(std::string_view sprite);
  int uploaded() const { return static_cast<int>(textures_.size()); }

 private:
  void Release();

  SpriteLibrary library_;
  std::map<std::string, Texture, std::less<>> textures_;
  std::map<std::string, bool, std::less<>> absent_;
};

}  // namespace kestrel::platform
