#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

// The 3D scene drawn into a texture and then over the frame in one full-screen pass: that pass
// stretches a scene drawn below full resolution and gives it the drone camera's look (a
// monitor's scan lines, grain, colour fringes, tearing bands and darkened corners) as strong as
// the screen effects that are on ask for. Needs a current GL context.
class GlPostProcess {
 public:
  struct Look {
    float strength = 0.0f;  // 0: the picture as drawn; 1: the full camera look
    float time = 0.0f;      // seconds, for the grain and bands to move
    int64_t frame = 0;
  };

  static Result<std::unique_ptr<GlPostProcess>> Create();
  ~GlPostProcess();
  GlPostProcess(const GlPostProcess&) = delete;
  GlPostProcess& operator=(const GlPostProcess&) = delete;

  // Binds the scene target of `size` (rebuilt when it changes) and clears it; false when it
  // could not be made (warned once per size), and the scene then goes straight to the frame.
  bool Begin(glm::ivec2 size);
  // Draws the scene target over `frameSize` pixels of framebuffer `target` with `look`.
  void Present(GLuint target, glm::ivec2 frameSize, const Look& look);

 private:
  GlPostProcess() = default;
  void Release();

  GLuint program_ = 0, vao_ = 0, fbo_ = 0, color_ = 0, depth_ = 0;
  GLint uScene_ = -1, uStrength_ = -1, uTime_ = -1, uFrame_ = -1;
  glm::ivec2 size_{0, 0};
  bool failed_ = false;
};

}  // namespace kestrel::platform
