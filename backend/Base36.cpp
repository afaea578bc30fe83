#include "backend/Base36.h"

#include <algorithm>

namespace kestrel {

std::string Base36::Encode(int64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (value == 0)
    return "0";
  // The magnitude as unsigned, so the smallest 64-bit value has one too.
  uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string text;
  while (magnitude > 0) {
    text.push_back(kDigits[magnitude % 36]);
    magnitude /= 36;
  }
  if (value < 0)
    text.push_back('-');
  std::reverse(text.begin(), text.end());
  return text;
}

}  // namespace kestrel
