/*
 * Gives the function pointers their storage and fills them in table order; loading stops at the
 * first symbol that resolves to null, so later pointers stay as they were.
 */
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform::gl {

#define KESTREL_GL_DEFINE(type, name, symbol) type name = nullptr;
KESTREL_GL_FUNCTIONS(KESTREL_GL_DEFINE)
#undef KESTREL_GL_DEFINE

std::string LoadFunctions(void* (*getProcAddress)(const char*)) {
#define KESTREL_GL_LOAD(type, name, symbol)               \
  name = reinterpret_cast<type>(getProcAddress(#symbol)); \
  if (name == nullptr)                                    \
    return #symbol;
  KESTREL_GL_FUNCTIONS(KESTREL_GL_LOAD)
#undef KESTREL_GL_LOAD
  return {};
}

}  // namespace kestrel::platform::gl
