#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace kestrel::platform {

// The font files the front-end draws with: one for Latin and other scripts, one for Arabic
// script (Persian), each with a bold face when one is installed.
struct FontSet {
  std::filesystem::path latin;
  std::filesystem::path latinBold;  // empty: drawn from `latin`
  std::filesystem::path arabic;
  std::filesystem::path arabicBold;  // empty: drawn from `arabic`
};

// Finds the fonts among the installed Debian fonts: first the fixed paths of the Noto and
// DejaVu packages, then whatever fontconfig (`fc-match`) offers for the families. The
// environment variables KESTREL_FONT_LATIN and KESTREL_FONT_ARABIC override the search.
// Fails with a message naming the packages to install when no usable font is found.
Result<FontSet> LocateFonts();

// The candidate paths searched for each role, in order (for messages and tests).
std::vector<std::filesystem::path> LatinFontCandidates();
std::vector<std::filesystem::path> ArabicFontCandidates();

}  // namespace kestrel::platform
