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
    {1, 2, {1, 0, 0}, "258da9f3be92b30f307559abea5a6d1bfc8cc0c284c4dd43fe8c003544bed40d"},
    {2, 1, {15, 15, 10}, "8a06447efb1706cf9a2aa2f1c383ade62476a818e9e31859be63ff5d1771e275"},
    {3, 3, {5, 3, 2}, "511155cde7368f83d90c766d88825e5f213a3e776dbd2b0227764fdf98d919f0"},
};

}  // namespace kestrel::golden
