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
    {1, 2, {1, 0, 0}, "2d5a04378904a8f4afcc16c7adb222b08949dbc48a3d16186dc518dcdc384381"},
    {2, 1, {15, 15, 10}, "3560c7c3e453e7e467e75ffadc911083352b3ddb496b4d389a0c797c8084c7cf"},
    {3, 3, {5, 3, 2}, "db11a9e5ae769505f9ae71068e2e1a6d42fcb342ff831978ac4c17b81a2bd007"},
};

}  // namespace kestrel::golden
