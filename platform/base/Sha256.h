#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel::platform {

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
std::array<uint8_t, 32> Sha256Digest(std::string_view bytes);

}  // namespace kestrel::platform
