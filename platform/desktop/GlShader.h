#pragma once

#include <cstddef>

#include "platform/base/Result.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

// Compiles and links a vertex and fragment shader into a program; the error carries the
// driver's log.
Result<GLuint> CompileProgram(const char* vertexSource, const char* fragmentSource);

// Points attribute `index` of the bound vertex array at `count` floats that start `offset`
// bytes into each vertex of `stride` bytes in the bound array buffer, and switches it on.
void FloatAttribute(GLuint index, GLint count, size_t stride, size_t offset);

// A full-screen triangle's vertex shader (no attributes; draw three vertices): vUv runs 0..1
// over the screen.
extern const char* const kFullScreenVertex;

}  // namespace kestrel::platform
