#pragma once

#include <array>
#include <cstdint>

namespace kestrel::golden {

// Fights whose final state hash every build (release, debug, sanitizers; GCC or clang) must
// reproduce bit for bit. A change to the game's rules, its content or the autopilot moves these
// on purpose: run test_sim with --gtest_filter='*Golden*' and copy the new hashes it prints.
struct GoldenFight {
  int32_t level;
  uint64_t seed;
  std::array<int32_t, 3> guns;
  const char* stateHash;
};

inline constexpr GoldenFight kGoldenFights[] = {
    {1, 2, {1, 0, 0}, "df7b629937211b88c818898dc7fc6618ba9c79e38ccd64706ed3d0e7c5826568"},
    {2, 1, {15, 15, 10}, "a9072892468adaca77648f545f7c547538d4089354f1170cc9ae10fb7356cc07"},
    {3, 3, {5, 3, 2}, "e5a4d057c06a545f0fb0afbfa4de787acc4aa35db5b015200d228cfd8af8f9b6"},
};

}  // namespace kestrel::golden
