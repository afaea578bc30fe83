/*
 * Writes bytes as hex text through one loop; the text overload first views its characters as
 * unsigned bytes.
 */
#include "platform/base/Hex.h"

namespace kestrel::platform {

std::string ToHex(std::span<const uint8_t> bytes, HexCase letters) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    out += HexDigitChar(b >> 4, letters);
    // HexDigitChar keeps only the low four bits, so 0x7f gives "7f".
    out += HexDigitChar(b, letters);
  }
  return out;
}

std::string ToHex(std::string_view bytes, HexCase letters) {
  return ToHex(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      letters);
}

}  // namespace kestrel::platform
