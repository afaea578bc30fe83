// Bullet's memory comes from the engine's block heap (see BulletHeap.h): blocks are usable as
// Bullet expects, and objects going in and out of the world reuse memory.

#include <cstdint>
#include <cstring>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "PhysicsFixture.h"
#include "platform/base/BlockHeap.h"

namespace kestrel::platform::testing {
namespace {

using block_heap::GetStats;

TEST(BulletHeapTest, BlocksAreZeroedAlignedAndTheirOwn) {
  struct Case {
    size_t size;
    int alignment;
  };
  // Sizes around the free lists' granule and their largest class, and one past it.
  const Case cases[] = {{1, 16},    {16, 16},    {17, 16},   {48, 64},
                        {1000, 16}, {1024, 128}, {1025, 16}, {70000, 16}};
  std::vector<std::pair<unsigned char*, size_t>> live;
  for (const Case& c : cases) {
    for (int copy = 0; copy < 3; ++copy) {
      auto* p = static_cast<unsigned char*>(btAlignedAlloc(c.size, c.alignment));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % static_cast<uintptr_t>(c.alignment), 0u)
          << c.size << " bytes at " << c.alignment;
      for (size_t i = 0; i < c.size; ++i) ASSERT_EQ(p[i], 0) << c.size << " bytes, byte " << i;
      std::memset(p, 0xAB, c.size);  // a block overlapping another would show below
      live.emplace_back(p, c.size);
    }
  }
  for (const auto& [p, size] : live) {
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0xAB) << size << " bytes, byte " << i;
  }
  for (const auto& [p, size] : live) btAlignedFree(p);
  // A block given back comes out zeroed again.
  auto* again = static_cast<unsigned char*>(btAlignedAlloc(48, 64));
  for (size_t i = 0; i < 48; ++i) ASSERT_EQ(again[i], 0);
  btAlignedFree(again);
}

using BulletHeapWorldTest = PhysicsTest;

TEST_F(BulletHeapWorldTest, ABodyComingAndGoingReusesItsMemory) {
  Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
  GameObject* shot = Ball("Shot", {0, 2, 0}, 0.1f);
  auto cycle = [&] {
    shot->SetActive(false);
    runtime.RunFrames(1);
    shot->SetActive(true);
    Body(shot)->SetVelocity({5, 0, 0});
    runtime.RunFrames(2);
  };
  for (int i = 0; i < 5; ++i) cycle();
  const auto before = GetStats();
  // (Sanitizer builds pass every block through to malloc, as large ones.)
  ASSERT_GT(before.smallBlocks + before.largeBlocks, 0u)
      << "Bullet's world should live in the block heap";
  for (int i = 0; i < 300; ++i) cycle();
  const auto after = GetStats();
  EXPECT_EQ(after.chunks, before.chunks);
  EXPECT_EQ(after.smallBlocks, before.smallBlocks);
  EXPECT_EQ(after.largeBlocks, before.largeBlocks);
}

}  // namespace
}  // namespace kestrel::platform::testing
