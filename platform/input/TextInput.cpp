/*
 * Gives edit boxes access to the typed list, the active flag and the key claims in the shared
 * InputState, and filters text before it gets there. InputInjector::TypeText passes text through
 * Clean, and InputSystem::OnFrameBegin later fills the typed list and resets the claims. Clean
 * walks the bytes with Next and copies only the sequences that decode and are not Dropped.
 */
#include "platform/input/TextInput.h"

#include <optional>

#include "platform/input/InputSystem.h"
#include "platform/input/detail/InputState.h"

namespace kestrel::platform {

namespace {

// The code point starting at `at` (advanced past it), nullopt for a malformed sequence
// (`at` then moves one byte on).
std::optional<char32_t> Next(std::string_view s, size_t& at) {
  // Precondition: `at` is below s.size(). The cast to unsigned keeps bytes from 0x80 up from
  // turning negative where char is signed.
  const auto c = static_cast<unsigned char>(s[at]);
  int length = 0;
  char32_t cp = 0;
  if (c < 0x80) {
    ++at;
    return c;
  }
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    cp = c & 0x07;
  } else {
    ++at;
    return std::nullopt;
  }
  if (at + static_cast<size_t>(length) > s.size()) {
    // Skipping just one byte on failure lets decoding resume at the next valid character: in the
    // bytes E2 41 the first is lost and the "A" survives.
    ++at;
    return std::nullopt;
  }
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // The smallest value that needs this length; anything lower is an overlong form. C0 80 decodes
  // to 0, below 0x80, so it is refused.
  const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return std::nullopt;
  }
  at += static_cast<size_t>(length);
  return cp;
}

// Tab and line breaks lie below 0x20 and go as well, so cleaned text is a single line.
bool Dropped(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

bool TextInput::active() {
  return detail::State().textActive;
}

void TextInput::SetActive(bool active) {
  detail::State().textActive = active;
}

// Returns the live list, not a copy: the next OnFrameBegin clears and refills it, so callers must
// copy what they want to keep.
const std::vector<TypedInput>& TextInput::typed() {
  InputSystem::EnsureInstalled();
  return detail::State().typed;
}

void TextInput::ClaimKey(KeyCode key) {
  const int code = static_cast<int>(key);
  if (code > 0 && code < kKeyCodeLimit)
    detail::State().claimed[code] = true;
}

bool TextInput::KeyClaimed(KeyCode key) {
  const int code = static_cast<int>(key);
  return code > 0 && code < kKeyCodeLimit && detail::State().claimed[code];
}

std::string TextInput::Clean(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    // Next moves `at` forward on success and failure alike, so the loop ends, and start to at is
    // exactly the sequence just read.
    const size_t start = at;
    const std::optional<char32_t> cp = Next(utf8, at);
    if (cp && !Dropped(*cp))
      out.append(utf8.substr(start, at - start));
  }
  return out;
}

}  // namespace kestrel::platform
