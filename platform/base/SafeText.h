#pragma once

#include <string>
#include <string_view>

namespace kestrel::platform {

// Text that came from outside (a damaged file, an authored value, a server answer) can hold
// terminal escapes, NULs, stray bytes or direction overrides that would rewrite or forge what a
// reader sees in a log or a terminal. This spells each such byte or character out as "\xHH" or
// "\uHHHH", leaving well-formed printable UTF-8, Persian included, as it is.
// With `keepLineBreaks`, '\n' and '\t' pass through (for multi-line text the program builds).
std::string EscapeForDisplay(std::string_view text, bool keepLineBreaks = false);

}  // namespace kestrel::platform
