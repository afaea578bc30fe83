#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::devserver {

// The development server's limits on what a client may send. Requests over them are refused
// before any handler runs (413 body, 431 headers, 414 address); a profile that would grow past
// kMaxProfileBytes is refused with 413 and left as it was.
inline constexpr size_t kMaxBodyBytes = 64 * 1024;
inline constexpr size_t kMaxHeaderCount = 64;
inline constexpr size_t kMaxTargetBytes = 2048;
inline constexpr size_t kMaxProfileBytes = 64 * 1024;
inline constexpr int kMaxJsonDepth = 64;
inline constexpr size_t kMaxNameCharacters = 32;
inline constexpr size_t kMaxIdTokenBytes = 4096;

// True when arrays and objects in `text` nest deeper than `maxDepth`. A single pass that skips
// strings, so a hostile body is refused before a parser walks into it; says nothing else about
// whether the text is valid JSON.
bool NestsDeeperThan(std::string_view text, int maxDepth);

// Why `name` cannot be a player name, or nothing when it can: it must be valid UTF-8 of at most
// kMaxNameCharacters characters without NUL, control characters, line or paragraph
// separators, or the characters that override or isolate the text direction (which would let
// a name reorder the text around it on another player's screen).
std::optional<std::string> NameProblem(std::string_view name);

}  // namespace kestrel::devserver
