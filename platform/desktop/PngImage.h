#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace kestrel::platform {

// A decoded picture: 8-bit RGBA, rows top to bottom.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// Pictures larger than this on either side are refused rather than decoded: content pictures
// are icons and panels, and a damaged header must not make the decoder ask for gigabytes.
inline constexpr int kMaxPngSide = 4096;

// Decodes PNG bytes of any colour type into RGBA8. Failures say what is wrong in words that
// start with `where` (a file name): empty, not a PNG, truncated or damaged, too large.
Result<PngImage> DecodePng(const uint8_t* bytes, size_t size, std::string_view where);
// Reads and decodes a PNG file; a missing or unreadable file names the path.
Result<PngImage> LoadPngFile(const std::filesystem::path& path);

}  // namespace kestrel::platform
