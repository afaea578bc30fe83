/*
 * Reads PNG bytes or files into RGBA pixels with a private build of stb_image. LoadPngFile reads
 * the whole file and passes it to DecodePng, which tests the length, signature and header
 * dimensions before it pays for the full decode. Failures come back as an Error that starts with
 * the caller's name for the picture.
 */
#include "platform/desktop/PngImage.h"

#include <cstring>
#include <fstream>
#include <iterator>

// Only the PNG decoder, with every function file-local so no other copy of stb_image (the
// shared libstb) can clash with this one.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// The decoder's own limit matches kMaxPngSide; change the two together.
#define STBI_MAX_DIMENSIONS 4096
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#pragma GCC diagnostic ignored "-Wcast-qual"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace kestrel::platform {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

Error Fault(std::string_view where, const std::string& what) {
  return Error{std::string(where) + ": " + what};
}

}  // namespace

Result<PngImage> DecodePng(const uint8_t* bytes, size_t size, std::string_view where) {
  if (size == 0)
    return Fault(where, "empty file, not a PNG picture");
  // The length is tested first so that memcmp does not read past a short input.
  if (size < sizeof kSignature || std::memcmp(bytes, kSignature, sizeof kSignature) != 0)
    return Fault(where, "not a PNG picture (the file does not start with the PNG signature)");
  // This bound also keeps the size well within int, which the casts for the decoder below rely on.
  if (size > static_cast<size_t>(64) * 1024 * 1024)
    return Fault(where, "PNG file larger than 64 MiB");
  // The size is read from the header first so an oversized picture is named as such.
  if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
    // PNG stores numbers with the most significant byte first: 00 00 04 00 reads as 1024. Width is
    // at bytes 16 to 19 and height at 20 to 23, hence the 24 bytes required above.
    auto be32 = [&](size_t at) {
      return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
             (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
    };
    // Kept unsigned, so a side with its top bit set counts as huge and is refused, not as
    // negative.
    const uint32_t hw = be32(16), hh = be32(20);
    if (hw > kMaxPngSide || hh > kMaxPngSide)
      return Fault(where, "PNG picture of " + std::to_string(hw) + "x" + std::to_string(hh) +
                              " pixels; at most " + std::to_string(kMaxPngSide) + " a side");
  }
  int w = 0, h = 0, channels = 0;
  if (stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &channels) == 0)
    return Fault(where, "damaged PNG header");
  // Tested again on the decoder's own figures, since the check above is skipped when IHDR is not
  // at its usual place.
  if (w <= 0 || h <= 0 || w > kMaxPngSide || h > kMaxPngSide)
    return Fault(where, "PNG picture of " + std::to_string(w) + "x" + std::to_string(h) +
                            " pixels; at most " + std::to_string(kMaxPngSide) + " a side");
  // The final 4 asks for RGBA whatever the file holds, so the buffer has w * h * 4 bytes;
  // `channels` receives the file's own count and must not be used to size the copy.
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (pixels == nullptr) {
    const char* why = stbi_failure_reason();
    return Fault(where, std::string("truncated or damaged PNG data (") +
                            (why != nullptr ? why : "unknown") + ")");
  }
  PngImage image;
  image.width = w;
  image.height = h;
  // Copied out so that stb's buffer can be freed here; the largest picture takes 4096 * 4096 * 4
  // bytes, or 64 MiB.
  image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return image;
}

Result<PngImage> LoadPngFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Fault(path.string(), "cannot open the picture file");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad())
    return Fault(path.string(), "cannot read the picture file");
  return DecodePng(bytes.data(), bytes.size(), path.string());
}

}  // namespace kestrel::platform
