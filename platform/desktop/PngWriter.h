#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/Result.h"

namespace kestrel::platform {

// Encodes 8-bit RGB or RGBA pixels as PNG with stored (uncompressed) deflate blocks: no zlib
// needed, and any PNG reader accepts it. Rows are top to bottom.
std::string EncodePng(const uint8_t* pixels, int width, int height, int channels);
// Writes the file whole (through a temporary file, then a rename).
Status WritePng(const std::filesystem::path& path, const uint8_t* pixels, int width, int height,
                int channels);

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

}  // namespace kestrel::platform
