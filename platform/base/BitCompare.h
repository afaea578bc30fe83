#pragma once

#include <cstring>
#include <type_traits>

namespace kestrel::platform {

// True when `a` and `b` hold the same bytes. Caches keyed on float inputs compare this way:
// `==` would call a NaN input unequal to itself (the cache never hits) and -0 equal to +0 (a
// change of sign goes unseen), while the same bits always give the same result.
//
// For floats, doubles, glm vectors and quaternions, and structs made only of those: a type
// with padding bytes would compare the padding too, so keep such structs free of it.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>, "SameBits compares plain values only");
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace kestrel::platform
