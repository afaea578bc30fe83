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
    {2, 1, {15, 15, 10}, "d28aeca54c1cc8161820806c45757c4e03d9b9b199a9008e65b424014e14a75f"},
    {3, 3, {5, 3, 2}, "f749b074e2ed1e3f87f8e236dbba3acba45b7007fb2d6ea031e6102fe173b1f8"},
};

}  // namespace kestrel::golden
