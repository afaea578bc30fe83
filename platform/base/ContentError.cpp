#include "platform/base/ContentError.h"

#include "platform/base/SafeText.h"

namespace kestrel::platform {

std::string ContentError::ToString() const {
  std::string out = file;
  if (line > 0)
    out += ":" + std::to_string(line) + ":" + std::to_string(column);
  if (!jsonPath.empty())
    out += ": " + jsonPath;
  // One line per problem, whatever bytes the damaged file put into a path or a quoted value.
  return EscapeForDisplay(out + ": " + message);
}

}  // namespace kestrel::platform
