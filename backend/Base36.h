#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

// The public player tag: the backend's numeric tag written with the digits 0-9 then A-Z, most
// significant first ("0" for zero, "-" in front of a negative value).
struct Base36 {
  static std::string Encode(int64_t value);
};

}  // namespace kestrel
