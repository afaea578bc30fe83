/*
 * Fixes the output of the seeded generator and the contracts of the functions built on it. Exact
 * expected numbers guard the sequence itself, while loops over many draws check bounds and
 * coverage of the ranges. Because each loop starts from a fixed seed, its outcome is the same on
 * every run.
 */
#include "platform/base/Random.h"

#include <climits>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

// Golden values from an independent implementation of splitmix64 seeding + xoshiro256**.
// If these change, every recorded replay and seeded test in the game changes with them.
TEST(Random, GoldenSequenceForSeed) {
  Random random(42);
  EXPECT_EQ(random.NextU64(), 0x15780b2e0c2ec716ull);
  EXPECT_EQ(random.NextU64(), 0x6104d9866d113a7eull);
  EXPECT_EQ(random.NextU64(), 0xae17533239e499a1ull);
  EXPECT_EQ(random.NextU64(), 0xecb8ad4703b360a1ull);

  // Seed 0 matters because xoshiro256** with an all-zero state would return zeros forever; the
  // seeding step has to expand it into a usable state.
  Random zero(0);
  EXPECT_EQ(zero.NextU64(), 0x99ec5f36cb75f2b4ull);
  EXPECT_EQ(zero.NextU64(), 0xbf6e1f784956452aull);
}

TEST(Random, GoldenRangesAndValues) {
  Random ints(42);
  // These are the draws for seed 42 scaled to the range. The first, 0x1578..., is about 0.084 of
  // 2^64, and times 100 that gives 8; the second, 0x6104..., is about 0.379 and gives 37.
  const int expected[] = {8, 37, 68, 92, 99, 76, 71, 85};
  for (int value : expected) EXPECT_EQ(ints.Range(0, 100), value);

  Random floats(7);
  EXPECT_EQ(floats.Value(), 0.7005764842033386f);
  EXPECT_EQ(floats.Value(), 0.2787512242794037f);
  EXPECT_EQ(floats.Value(), 0.8396275043487549f);
}

TEST(Random, SameSeedSameSequenceAndSetSeedRestarts) {
  Random a(123);
  Random b(123);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(-50, 50), b.Range(-50, 50));
  b.SetSeed(123);
  Random c(123);
  EXPECT_EQ(b.NextU64(), c.NextU64());
  EXPECT_NE(Random(1).NextU64(), Random(2).NextU64());
}

TEST(Random, IntRangeExcludesMaxAndCoversAllValues) {
  Random random(9);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = random.Range(-3, 4);
    ASSERT_GE(v, -3);
    ASSERT_LT(v, 4);
    seen.insert(v);
  }
  // The upper bound is excluded, so -3 to 3 are the seven possible values.
  EXPECT_EQ(seen.size(), 7u);
  EXPECT_EQ(random.Range(5, 5), 5);
  // An empty or reversed range returns the first argument instead of failing.
  EXPECT_EQ(random.Range(5, 3), 5);
  EXPECT_EQ(random.Range(7, 8), 7);
  // The full int range does not overflow.
  for (int i = 0; i < 100; ++i) {
    // The span is 4294967295, which does not fit in an int, so the subtraction must be done in a
    // wider or unsigned type.
    const int v = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
  }
}

TEST(Random, FloatRangeIncludesBothEnds) {
  Random random(3);
  float lowest = 1;
  float highest = 0;
  for (int i = 0; i < 5000; ++i) {
    // Unlike the integer overload, the float one allows the upper bound itself, hence the check
    // with less-or-equal.
    const float v = random.Range(2.0f, 4.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 4.0f);
    const float u = random.Value();
    lowest = std::min(lowest, u);
    highest = std::max(highest, u);
  }
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
  EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, PointsInCircleAndSphere) {
  Random random(11);
  for (int i = 0; i < 1000; ++i) {
    const glm::vec2 c = random.InsideUnitCircle();
    ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
    const glm::vec3 s = random.InsideUnitSphere();
    ASSERT_LE(s.x * s.x + s.y * s.y + s.z * s.z, 1.0f);
    const glm::vec3 o = random.OnUnitSphere();
    // Normalising rounds, so the surface points need a tolerance, whereas the inside checks
    // compare squared length with 1 directly.
    ASSERT_NEAR(std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z), 1.0f, 1e-5f);
  }
}

}  // namespace
}  // namespace kestrel::platform
