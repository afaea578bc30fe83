#include "platform/base/ContentError.h"

namespace kestrel::platform {

std::string ContentError::ToString() const {
  std::string out = file;
  if (line > 0)
    out += ":" + std::to_string(line) + ":" + std::to_string(column);
  if (!jsonPath.empty())
    out += ": " + jsonPath;
  return out + ": " + message;
}

}  // namespace kestrel::platform
