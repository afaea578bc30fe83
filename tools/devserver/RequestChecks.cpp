/*
 * Checks request text one character at a time and gives its verdict at the first problem found.
 * The nesting check works on raw bytes and keeps three small pieces of state, while the name check
 * decodes UTF-8 and tests each code point as it is read.
 */
#include "tools/devserver/RequestChecks.h"

#include <cstdio>

namespace kestrel::devserver {

bool NestsDeeperThan(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // An escape covers exactly one character, so in "a\"[" the quote does not end the string and
      // the bracket is not counted.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With maxDepth 2, "[[]]" passes and "[[[" returns at the third bracket.
      if (++depth > maxDepth)
        return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

namespace {

// The next code point of valid UTF-8 (shortest form, no surrogates), or nothing.
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // Leads 0xC0 and 0xC1 are left out because they could only spell ASCII in two bytes.
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size())
    return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80)
      return std::nullopt;
    // Each continuation byte adds six bits: E2 80 AE goes 0x2, 0x80, 0x202E.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Catches overlong forms: E0 80 80 decodes to 0, below the 0x800 that three bytes need.
  const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return std::nullopt;
  at += length;
  return cp;
}

bool IsRefusedInName(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||  // C0 (with NUL, newlines), DEL, C1
         cp == 0x2028 || cp == 0x2029 ||             // line and paragraph separators
         (cp >= 0x202A && cp <= 0x202E) ||           // embeddings and overrides
         (cp >= 0x2066 && cp <= 0x2069);             // isolates
}

}  // namespace

// The limit counts code points, not bytes, so 32 three-byte characters (96 bytes) still pass. An
// empty name has no problem here.
std::optional<std::string> NameProblem(std::string_view name) {
  size_t characters = 0;
  for (size_t at = 0; at < name.size();) {
    const size_t start = at;
    const std::optional<char32_t> cp = NextCodePoint(name, at);
    if (!cp)
      return "is not valid UTF-8 (byte " + std::to_string(start) + ")";
    if (IsRefusedInName(*cp)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(*cp));
      return std::string("holds the character ") + hex +
             " (control, separator or direction override)";
    }
    if (++characters > kMaxNameCharacters)
      return "is longer than " + std::to_string(kMaxNameCharacters) + " characters";
  }
  return std::nullopt;
}

}  // namespace kestrel::devserver
