#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kestrel::platform {

struct TextPosition {
  size_t line = 1;    // 1-based
  size_t column = 1;  // 1-based, in bytes
};

// Where the value at `jsonPath` ("levels[3].waves[0].startTime"; "" is the whole document)
// sits in the JSON `text` it was parsed from: the member's key for a ".key" step, the element
// for an "[i]" step. nullopt when the text does not hold that path. Scans without recursion,
// so any text is safe to search; it is meant for placing error messages, not for hot paths.
std::optional<TextPosition> LocateJsonPath(std::string_view text, std::string_view jsonPath);

// The 1-based line and column of a byte offset (clamped to the text).
TextPosition PositionOfOffset(std::string_view text, size_t offset);

}  // namespace kestrel::platform
