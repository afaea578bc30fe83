/*
 * Renders the casters' depth as seen from the light, for shadow tests later in the frame. Begin
 * makes or reuses the depth target, derives the light's matrices from the camera's view and leaves
 * target, program and depth state bound; SetModel then sets the matrix for each caster the caller
 * draws, and End gives back the framebuffer and viewport. The matrices, depth span and texel size
 * stay readable until the next successful Begin replaces them.
 */
#include "platform/desktop/GlShadowMap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/base/Log.h"
#include "platform/desktop/GlShader.h"

namespace kestrel::platform {

namespace {

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPos, 1.0); })";

const char* kDepthFragment = R"(#version 330 core
void main() {})";

}  // namespace

Result<std::unique_ptr<GlShadowMap>> GlShadowMap::Create() {
  auto program = CompileProgram(kDepthVertex, kDepthFragment);
  if (!program)
    return program.error();
  // No depth texture exists yet: its size is first known in Begin.
  std::unique_ptr<GlShadowMap> map(new GlShadowMap());
  map->program_ = *program;
  map->uLightMvp_ = gl::GetUniformLocation(*program, "uLightMvp");
  return map;
}

GlShadowMap::~GlShadowMap() {
  Release();
  if (program_)
    gl::DeleteProgram(program_);
}

void GlShadowMap::Release() {
  if (fbo_)
    gl::DeleteFramebuffers(1, &fbo_);
  if (depth_)
    gl::DeleteTextures(1, &depth_);
  // Zeroed names make a second Release harmless and tell Begin that there is no target.
  fbo_ = depth_ = 0;
  size_ = 0;
}

bool GlShadowMap::Begin(int size, const glm::vec3& lightDirection,
                        const glm::mat4& cameraViewProjection, float cameraNear, float cameraFar) {
  // After a failure size_ still holds the size asked for and failed_ is set, so asking for it
  // again skips this block and returns false below; a different size gets a fresh try.
  if (size != size_ || (fbo_ == 0 && !failed_)) {
    Release();
    failed_ = false;
    gl::GenTextures(1, &depth_);
    gl::BindTexture(GL_TEXTURE_2D, depth_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling through a shadow sampler now yields the result of the depth comparison instead of
    // the stored depth.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &fbo_);
    GLint saved = 0;
    gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // The framebuffer has no colour attachment, so colour drawing and reading are switched off
    // before the completeness check.
    gl::DrawBuffer(GL_NONE);
    gl::ReadBuffer(GL_NONE);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    if (!complete) {
      LogWarning("desktop: no shadow map of " + std::to_string(size) +
                 " pixels; units cast no shadows");
      Release();
      failed_ = true;
    }
    size_ = size;
  }
  if (fbo_ == 0)
    return false;

  // The part of the view that gets shadows: the camera's frustum cut at `reach`.
  const glm::mat4 inverse = glm::inverse(cameraViewProjection);
  // Share of the way from near to far plane at which the shadowed part ends. With near 0.5, far
  // 1000 and reach 250 it is 249.5 / 999.5, about 0.25; a reach beyond the far plane clamps to 1,
  // the whole frustum.
  const float farShare =
      std::clamp((reach - cameraNear) / std::max(cameraFar - cameraNear, 1e-3f), 0.0f, 1.0f);
  std::array<glm::vec3, 8> corners;
  int k = 0;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      glm::vec4 n = inverse * glm::vec4(x, y, -1, 1), f = inverse * glm::vec4(x, y, 1, 1);
      const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
      corners[k++] = a;
      corners[k++] = a + (b - a) * farShare;
    }
  }
  glm::vec3 centre(0.0f);
  for (const glm::vec3& c : corners) centre += c / 8.0f;
  const glm::vec3 dir = glm::normalize(lightDirection);
  // lookAt breaks down when the up vector is parallel to the view direction, so a nearly vertical
  // light uses the z axis instead.
  const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(centre - dir * 500.0f, centre, up);
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (const glm::vec3& c : corners) {
    const glm::vec3 p = glm::vec3(view * glm::vec4(c, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Snapped to whole texels so the shadows' edges hold still while the camera moves.
  const float span = std::max(hi.x - lo.x, hi.y - lo.y) + 1.0f;
  const float texel = span / static_cast<float>(size);
  glm::vec2 mid = (glm::vec2(lo) + glm::vec2(hi)) * 0.5f;
  mid = glm::floor(mid / texel) * texel;
  // The view looks down negative z, so -lo.z is the distance to the farthest corner. With lo.z at
  // -700 the far plane lies at 750 and depthSpan_ becomes 749, far minus near.
  const glm::mat4 projection =
      glm::ortho(mid.x - span * 0.5f, mid.x + span * 0.5f, mid.y - span * 0.5f, mid.y + span * 0.5f,
                 1.0f, -lo.z + 50.0f);
  lightVp_ = projection * view;
  depthSpan_ = std::max(1.0f, -lo.z + 49.0f);
  texelMetres_ = texel;
  // Maps clip space -1..1 to 0..1: -1 becomes 0 and 1 becomes 1, on all three axes.
  const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) *
                         glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
  worldToShadow_ = bias * lightVp_;

  gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &savedFbo_);
  gl::GetIntegerv(GL_VIEWPORT, savedViewport_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::Viewport(0, 0, size, size);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Depth writes must be on before the clear, because glClear obeys the depth mask.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::UseProgram(program_);
  return true;
}

// The uniform goes to the program in use, so call this between Begin and End with no other program
// bound since.
void GlShadowMap::SetModel(const glm::mat4& model) {
  const glm::mat4 mvp = lightVp_ * model;
  gl::UniformMatrix4fv(uLightMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
}

// Only after a Begin that returned true, as that is what fills the saved values. Depth, blend and
// program state stay as Begin set them.
void GlShadowMap::End() {
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFbo_));
  gl::Viewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
}

}  // namespace kestrel::platform
