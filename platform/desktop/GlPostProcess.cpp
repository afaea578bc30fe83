/*
 * Gives the 3D scene an off-screen colour texture and depth buffer to be drawn into, then puts
 * that texture over a target framebuffer, with or without the camera look. Each frame calls Begin,
 * draws the scene and calls Present, which needs a Begin that returned true. The off-screen target
 * is kept between frames and rebuilt when the requested size changes.
 */
#include "platform/desktop/GlPostProcess.h"

#include <string>

#include "platform/base/Log.h"
#include "platform/desktop/GlShader.h"

namespace kestrel::platform {

namespace {

// Strength 0 is a plain copy, so the same pass serves the reduced-resolution scene.
const char* kLookFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform float uStrength;
uniform float uTime;
uniform int uFrame;
out vec4 fragColor;
float Hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
void main() {
  if (uStrength <= 0.0) {
    fragColor = vec4(texture(uScene, vUv).rgb, 1.0);
    return;
  }
  float s = clamp(uStrength, 0.0, 1.0);
  vec2 uv = vUv;
  // Tearing: a few horizontal bands slide sideways, changing every few frames.
  float tick = floor(float(uFrame) / 3.0);
  float band = floor(uv.y * 24.0);
  float pick = Hash(vec2(band, tick));
  if (pick > 0.86)
    uv.x += (Hash(vec2(tick, band)) - 0.5) * 0.06 * s;
  // Colour fringes: red and blue sampled apart.
  float fringe = 0.003 * s;
  vec3 c;
  c.r = texture(uScene, uv + vec2(fringe, 0.0)).r;
  c.g = texture(uScene, uv).g;
  c.b = texture(uScene, uv - vec2(fringe, 0.0)).b;
  // A monitor's tint and lowered saturation.
  float grey = dot(c, vec3(0.299, 0.587, 0.114));
  c = mix(c, vec3(grey) * vec3(0.85, 1.05, 0.95), 0.45 * s);
  // Scan lines every third row of the frame.
  float row = mod(gl_FragCoord.y, 3.0);
  c *= 1.0 - (row < 1.0 ? 0.22 * s : 0.0);
  // Grain.
  c += (Hash(gl_FragCoord.xy + vec2(uTime * 61.0, uTime * 17.0)) - 0.5) * 0.12 * s;
  // Darkened corners.
  vec2 d = vUv - 0.5;
  c *= 1.0 - s * 0.6 * smoothstep(0.2, 0.75, dot(d, d) * 1.6);
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
})";

}  // namespace

Result<std::unique_ptr<GlPostProcess>> GlPostProcess::Create() {
  auto program = CompileProgram(kFullScreenVertex, kLookFragment);
  if (!program)
    return program.error();
  std::unique_ptr<GlPostProcess> p(new GlPostProcess());
  p->program_ = *program;
  p->uScene_ = gl::GetUniformLocation(*program, "uScene");
  p->uStrength_ = gl::GetUniformLocation(*program, "uStrength");
  p->uTime_ = gl::GetUniformLocation(*program, "uTime");
  p->uFrame_ = gl::GetUniformLocation(*program, "uFrame");
  // Holds no attributes: the full-screen triangle is drawn without any vertex buffer, but a core
  // profile still refuses to draw with no vertex array bound.
  gl::GenVertexArrays(1, &p->vao_);
  return p;
}

GlPostProcess::~GlPostProcess() {
  Release();
  if (vao_)
    gl::DeleteVertexArrays(1, &vao_);
  if (program_)
    gl::DeleteProgram(program_);
}

void GlPostProcess::Release() {
  if (fbo_)
    gl::DeleteFramebuffers(1, &fbo_);
  if (color_)
    gl::DeleteTextures(1, &color_);
  if (depth_)
    gl::DeleteRenderbuffers(1, &depth_);
  // Zeroed so that a second Release does nothing and Begin can tell from fbo_ that there is no
  // target.
  fbo_ = color_ = depth_ = 0;
  size_ = {0, 0};
}

bool GlPostProcess::Begin(glm::ivec2 size) {
  // A failed build leaves fbo_ at 0 but sets failed_ and stores the size, so the same size is not
  // tried again each frame. Going from a failed 4096x4096 to 2048x2048 changes the size and earns
  // a new attempt.
  if (size != size_ || (fbo_ == 0 && !failed_)) {
    Release();
    failed_ = false;
    // Building binds the new framebuffer; the caller's binding is put back afterwards, so when
    // Begin returns false the scene still goes where the caller was drawing.
    GLint saved = 0;
    gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved);
    gl::GenTextures(1, &color_);
    gl::BindTexture(GL_TEXTURE_2D, color_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and sample as black. Clamping matters to the look, whose tearing moves a sample
    // by up to 0.03 of the width, past the edge.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::GenRenderbuffers(1, &depth_);
    gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(saved));
    if (!complete) {
      LogWarning("desktop: no " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                 " scene target; the scene is drawn straight to the window without the camera "
                 "look");
      Release();
      failed_ = true;
    }
    size_ = size;
  }
  if (fbo_ == 0)
    return false;
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl::Viewport(0, 0, size.x, size.y);
  // Uses the clear colour the caller has set, and clears depth just when depth writes are on.
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void GlPostProcess::Present(GLuint target, glm::ivec2 frameSize, const Look& look) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, target);
  gl::Viewport(0, 0, frameSize.x, frameSize.y);
  // Without the look the scene only needs stretching: a filtered blit does that for a third of
  // what the look's shader costs under a software rasteriser. A multisampled window cannot
  // take a stretching blit, so it gets the shader.
  GLint samples = 0;
  // Answers for the draw framebuffer bound now, so it has to come after `target` is bound.
  gl::GetIntegerv(GL_SAMPLE_BUFFERS, &samples);
  if (look.strength <= 0.0f && samples == 0) {
    // Replaces the read binding alone, leaving `target` as the destination; the bind after the
    // blit points both back at `target`. The scissor test applies to a blit, so the caller must
    // have it off.
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    gl::BlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, frameSize.x, frameSize.y, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, target);
    return;
  }
  // Neither state is restored here: a caller that blends or depth-tests after Present has to
  // switch it on again.
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_BLEND);
  gl::UseProgram(program_);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, color_);
  gl::Uniform1i(uScene_, 0);
  gl::Uniform1f(uStrength_, look.strength);
  gl::Uniform1f(uTime_, look.time);
  // Wrapped to fit a GLint and to stay exact as a shader float, which holds whole numbers up to
  // 16777216: frame 1000005 is sent as 5.
  gl::Uniform1i(uFrame_, static_cast<GLint>(look.frame % 1000000));
  gl::BindVertexArray(vao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
}

}  // namespace kestrel::platform
