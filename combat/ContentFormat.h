#pragma once

#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace kestrel {

// The house layout of a content file: two-space indentation, keys in their authored order, and
// short lists of plain values (vectors, colours, small number tables) on one line, so that a
// designer reads "position": [0, 1.5, 2] rather than five lines. Returns the new text, or an
// error naming `where` when the text is not JSON or the laid-out text would not read back as
// exactly the same values.
platform::Result<std::string> FormatContentText(std::string_view text, std::string_view where);

}  // namespace kestrel
