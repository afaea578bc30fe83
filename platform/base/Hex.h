#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrel::platform {

enum class HexCase { Lower, Upper };

// The value of one hex digit in either case, or -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The digit of the low four bits of `value`.
constexpr char HexDigitChar(unsigned value, HexCase letters = HexCase::Lower) {
  constexpr char kLower[] = "0123456789abcdef";
  constexpr char kUpper[] = "0123456789ABCDEF";
  return (letters == HexCase::Lower ? kLower : kUpper)[value & 15u];
}

// The byte written by two hex digits ("7f"), or nullopt when either is not a hex digit.
constexpr std::optional<uint8_t> HexByte(char high, char low) {
  const int h = HexDigitValue(high);
  const int l = HexDigitValue(low);
  if (h < 0 || l < 0)
    return std::nullopt;
  return static_cast<uint8_t>(h * 16 + l);
}

// Two digits per byte, high nibble first.
std::string ToHex(std::span<const uint8_t> bytes, HexCase letters = HexCase::Lower);
std::string ToHex(std::string_view bytes, HexCase letters = HexCase::Lower);

}  // namespace kestrel::platform
