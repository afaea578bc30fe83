/*
 * Turns pairs of GLSL sources into linked programs and describes float vertex attributes for the
 * code that draws with them. A failed stage or link comes back as an Error, with the shaders and
 * program made so far deleted first.
 */
#include "platform/desktop/GlShader.h"

#include <string>

namespace kestrel::platform {

// The corners land at (-1,-1), (3,-1) and (-1,3), so one triangle covers the screen; vUv reaches 2
// at the far corners but 1 at the screen's edge.
const char* const kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
})";

Result<GLuint> CompileProgram(const char* vs, const char* fs) {
  auto stage = [](GLenum type, const char* src) -> Result<GLuint> {
    GLuint s = gl::CreateShader(type);
    gl::ShaderSource(s, 1, &src, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
      gl::DeleteShader(s);
      return Error{std::string("desktop renderer: shader did not compile: ") + log};
    }
    return s;
  };
  auto v = stage(GL_VERTEX_SHADER, vs);
  if (!v)
    return v.error();
  auto f = stage(GL_FRAGMENT_SHADER, fs);
  if (!f) {
    gl::DeleteShader(*v);
    return f.error();
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, *v);
  gl::AttachShader(p, *f);
  gl::LinkProgram(p);
  // Shaders still attached are only marked for deletion here; GL frees them with the program, so
  // the caller has just the program to delete.
  gl::DeleteShader(*v);
  gl::DeleteShader(*f);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    gl::DeleteProgram(p);
    return Error{std::string("desktop renderer: shader did not link: ") + log};
  }
  return p;
}

void FloatAttribute(GLuint index, GLint count, size_t stride, size_t offset) {
  gl::EnableVertexAttribArray(index);
  gl::VertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(offset));
}

}  // namespace kestrel::platform
