#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// One stretch of text with a single style, after the tags are taken out.
struct TextRun {
  std::string text;  // UTF-8, tags removed
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;  // nullopt: the element's colour
  std::optional<float> size;   // nullopt: the element's font size
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The tags understood are <b>, <i>, <color=#rrggbb[aa]>, <color="#..">, <size=n> and their
// closing forms. Anything else that looks like a tag, and unbalanced closing tags, stay in the
// text as written, so a stray '<' in a player name is shown rather than swallowed.
std::vector<TextRun> ParseRichText(std::string_view text);
// The text with the understood tags removed.
std::string StripRichText(std::string_view text);

// UTF-8 helpers. Invalid bytes decode as U+FFFD, one per byte, and never read past the end.
std::vector<char32_t> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(const std::u32string& text);
void AppendUtf8(std::string& out, char32_t codePoint);
size_t CodePointCount(std::string_view text);
// Length in UTF-16 code units (characters outside the basic plane count twice).
size_t Utf16Length(std::string_view text);
// The first `count` code points of `text` (all of it when count is larger).
std::string Utf8Prefix(std::string_view text, size_t count);

// Direction by the first strongly directional letter: true for Arabic-script and Hebrew
// letters, false for Latin and others; `fallback` when the text has no strong letter.
bool IsRightToLeftText(std::string_view text, bool fallback = false);
bool IsRightToLeftCodePoint(char32_t c);

}  // namespace kestrel::platform
