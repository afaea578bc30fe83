#pragma once

#include "platform/base/Result.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

// Compiles and links a vertex and fragment shader into a program; the error carries the
// driver's log.
Result<GLuint> CompileProgram(const char* vertexSource, const char* fragmentSource);

// A full-screen triangle's vertex shader (no attributes; draw three vertices): vUv runs 0..1
// over the screen.
extern const char* const kFullScreenVertex;

}  // namespace kestrel::platform
