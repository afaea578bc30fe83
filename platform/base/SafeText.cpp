/*
 * Walks the text once and builds a copy in which control characters, malformed bytes and direction
 * controls are spelled as hex escapes. ASCII is settled byte by byte; a byte from 0x80 up goes
 * through the UTF-8 decoder, whose returned length both tells good from bad and sets how far the
 * walk moves.
 */
#include "platform/base/SafeText.h"

#include <cstdint>
#include <cstdio>

namespace kestrel::platform {
namespace {

void AppendHex(std::string& out, const char* prefix, uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%0*X", prefix, digits, static_cast<unsigned>(value));
  out += buf;
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point; 0 when malformed.
size_t DecodeUtf8(std::string_view text, size_t i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = b(i);
  size_t n = 0;
  // 0xC0 and 0xC1 could only begin overlong two-byte forms; leaving them out here is why the
  // overlong test below covers just three and four bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // Tested before the continuation bytes are read, so a sequence cut off by the end of the text
  // reads nothing beyond it.
  if (i + n > text.size())
    return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80)
      return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return n;
}

bool IsDirectionControl(uint32_t cp) {
  return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string EscapeForDisplay(std::string_view text, bool keepLineBreaks) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      const bool lineBreak = c == '\n' || c == '\t';
      if ((c < 0x20 && !(keepLineBreaks && lineBreak)) || c == 0x7F)
        AppendHex(out, "\\x", c, 2);
      else
        out += static_cast<char>(c);
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const size_t n = DecodeUtf8(text, i, cp);
    if (n == 0) {
      // Only this one byte is consumed: E2 82 41 comes out as \xE2\x82A, keeping the A.
      AppendHex(out, "\\x", c, 2);
      ++i;
    } else if (IsDirectionControl(cp) || (cp >= 0x80 && cp < 0xA0)) {
      AppendHex(out, "\\u", cp, 4);
      i += n;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace kestrel::platform
