#include "platform/desktop/GlTextureCache.h"

#include "platform/base/Log.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

GlTextureCache::~GlTextureCache() {
  Release();
}

void GlTextureCache::Release() {
  for (auto& [name, t] : textures_) {
    GLuint id = t.id;
    gl::DeleteTextures(1, &id);
  }
  textures_.clear();
  absent_.clear();
}

void GlTextureCache::Open(const std::filesystem::path& folder) {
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
    absent_.emplace(std::string(sprite), true);
    return nullptr;
  }
  GLuint id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s->image.width, s->image.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, s->image.rgba.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  Texture t;
  t.id = id;
  t.shape.size = {s->image.width, s->image.height};
  t.shape.border = s->border;
  return &textures_.emplace(std::string(sprite), t).first->second;
}

}  // namespace kestrel::platform
