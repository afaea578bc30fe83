/*
 * Checks a heap that hands out raw blocks, pools the small ones in chunks and also backs standard
 * containers through an allocator. Blocks are taken at sizes on both sides of several boundaries,
 * filled and read back, and the statistics show whether memory came back or a new chunk was
 * needed. Tests of pooling skip themselves when small blocks are not pooled.
 */
#include "platform/base/BlockHeap.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

TEST(BlockHeapTest, BlocksAreAlignedDisjointAndComeBackZeroedWhenAsked) {
  const size_t sizes[] = {0, 1, 15, 16, 17, 200, 1023, 1024, 1025, 1280, 1281, 4096, 4097, 100000};
  std::vector<std::pair<unsigned char*, size_t>> live;
  for (size_t size : sizes) {
    for (int copy = 0; copy < 4; ++copy) {
      auto* p = static_cast<unsigned char*>(block_heap::Allocate(size, copy % 2 == 0));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
      if (copy % 2 == 0) {
        for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << size << " bytes, byte " << i;
      }
      // The fill comes after the zero check and differs between the four copies of a size, so a
      // block that overlaps a neighbour shows up later as a wrong byte.
      std::memset(p, 0x5A + copy, size);
      live.emplace_back(p, size);
    }
  }
  for (size_t k = 0; k < live.size(); ++k) {
    const auto [p, size] = live[k];
    // Four blocks were stored per size, so k % 4 gives back the copy number: k = 6 is copy 2,
    // filled with 0x5C.
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0x5A + k % 4) << size << ", byte " << i;
  }
  for (const auto& [p, size] : live) block_heap::Release(p);
  block_heap::Release(nullptr);
}

TEST(BlockHeapTest, ContainersOverTheHeapGiveEverythingBack) {
  // Counts are compared with a starting point, since other code in the process may hold blocks.
  const block_heap::Stats before = block_heap::GetStats();
  {
    std::vector<int, BlockAllocator<int>> numbers;
    for (int i = 0; i < 5000; ++i) numbers.push_back(i);  // grows through small and large
    std::vector<int, BlockAllocator<int>> copy = numbers;
    EXPECT_EQ(copy[4999], 4999);
  }
  const block_heap::Stats after = block_heap::GetStats();
  EXPECT_EQ(after.smallBlocks, before.smallBlocks);
  EXPECT_EQ(after.largeBlocks, before.largeBlocks);
}

TEST(BlockHeapTest, AGivenBackBlockServesTheNextOfItsSize) {
  if (!block_heap::PoolsSmallBlocks())
    GTEST_SKIP() << "sanitizer build: blocks go to malloc";
  void* first = block_heap::Allocate(72);
  block_heap::Release(first);
  const size_t chunks = block_heap::GetStats().chunks;
  void* second = block_heap::Allocate(65);  // the same size class
  EXPECT_EQ(second, first);
  EXPECT_EQ(block_heap::GetStats().chunks, chunks);
  block_heap::Release(second);
}

TEST(BlockHeapTest, HeadroomRefillsSizeClassesBeforeTheyRunDry) {
  if (!block_heap::PoolsSmallBlocks())
    GTEST_SKIP() << "sanitizer build: blocks go to malloc";
  // Drain the free list of 1000-byte blocks (a size little else uses), then ask for headroom.
  std::vector<void*> blocks{block_heap::Allocate(1000)};
  while (block_heap::FreeBlocksFor(1000) > 0) blocks.push_back(block_heap::Allocate(1000));
  ASSERT_EQ(block_heap::FreeBlocksFor(1000), 0u);
  block_heap::ReserveHeadroom();
  // 1024 bytes a block with its header, 64 to a chunk: half a chunk waits now.
  EXPECT_GE(block_heap::FreeBlocksFor(1000), 32u);
  const size_t chunks = block_heap::GetStats().chunks;
  // These 32 blocks must come out of the reserve, so the chunk count read just before stays the
  // same.
  for (int i = 0; i < 32; ++i) blocks.push_back(block_heap::Allocate(1000));
  EXPECT_EQ(block_heap::GetStats().chunks, chunks);
  // A size never asked for gets a few blocks too.
  EXPECT_GT(block_heap::FreeBlocksFor(1016), 0u);
  for (void* p : blocks) block_heap::Release(p);
}
}  // namespace
}  // namespace kestrel::platform
