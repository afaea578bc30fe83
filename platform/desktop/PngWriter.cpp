/*
 * Builds a PNG in memory and writes it to disk. EncodePng lays out the scanlines, wraps them in a
 * zlib stream of stored blocks and frames the result as chunks, each with its own checksum.
 * WritePng checks the image first and puts the finished bytes in place by a rename.
 */
#include "platform/desktop/PngWriter.h"

#include <array>
#include <cassert>
#include <fstream>

namespace kestrel::platform {

namespace {

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      // Works from the low bit up, the bit order PNG uses, so the polynomial constant is in its
      // reflected form.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// PNG and the zlib checksum store numbers high byte first: 0x01020304 is written as 01 02 03 04.
void Put32(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v >> 24));
  out.push_back(static_cast<char>(v >> 16));
  out.push_back(static_cast<char>(v >> 8));
  out.push_back(static_cast<char>(v));
}

void Chunk(std::string& out, const char type[4], const std::string& data) {
  // The length counts the data alone, while the checksum below covers the type as well.
  Put32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  Put32(out, Crc32(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  // Inverting on entry and on exit lets a caller pass an earlier result as `crc` and go on with
  // the next piece of data.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = CrcTable()[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    // Reducing at each byte keeps both sums under 65521, so they fit 16 bits each. The single byte
    // 97 gives a = b = 98, hence 0x00620062.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string EncodePng(const uint8_t* pixels, int width, int height, int channels) {
  assert((channels == 3 || channels == 4) && width > 0 && height > 0 && "EncodePng: bad image");
  // Raw scanlines, each led by filter type 0.
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  std::string raw;
  raw.reserve((rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back('\0');
    raw.append(reinterpret_cast<const char*>(pixels + y * rowBytes), rowBytes);
  }
  // zlib stream of stored blocks (at most 65535 bytes each).
  std::string z;
  // The zlib header announces deflate, and its two bytes read as one number, 0x7801, must divide
  // by 31.
  z.push_back(0x78);
  z.push_back(0x01);
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    // Each stored block starts with a final flag, then the length and its complement, low byte
    // first. A 2x2 RGB image has 14 raw bytes, so its one block starts 01 0E 00 F1 FF.
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<char>(n & 0xFF));
    z.push_back(static_cast<char>(n >> 8));
    z.push_back(static_cast<char>(~n & 0xFF));
    z.push_back(static_cast<char>((~n >> 8) & 0xFF));
    z.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  // The checksum is taken over the raw scanlines, without the block headers.
  Put32(z, Adler32(reinterpret_cast<const uint8_t*>(raw.data()), raw.size()));

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  header.push_back(8);                      // bit depth
  header.push_back(channels == 4 ? 6 : 2);  // RGBA or RGB
  // The explicit length is needed because a C string would end at the first zero.
  header.append(std::string("\0\0\0", 3));  // deflate, adaptive filters, no interlace
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

Status WritePng(const std::filesystem::path& path, const uint8_t* pixels, int width, int height,
                int channels) {
  if (pixels == nullptr || width <= 0 || height <= 0 || (channels != 3 && channels != 4))
    return Error{"cannot write " + path.string() + ": empty or unsupported image"};
  const std::string data = EncodePng(pixels, width, height, channels);
  std::filesystem::path tmp = path;
  // The temporary file is in the target's own directory, so the rename stays within one file
  // system.
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out)
      return Error{"cannot write " + tmp.string()};
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out)
      return Error{"cannot write " + tmp.string() + ": write failed"};
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec)
    return Error{"cannot rename " + tmp.string() + " to " + path.string() + ": " + ec.message()};
  return Status::Ok();
}

}  // namespace kestrel::platform
