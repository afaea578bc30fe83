#pragma once

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace kestrel::platform {

// A heap for the many small blocks a game keeps making and dropping (scene objects, their
// components and lists, the physics library's nodes). Blocks are kept in free lists by size,
// carved from 64 KB chunks that are never handed back, so once a fight has reached its usual
// size it no longer asks the system for memory. Larger blocks pass straight to malloc.
// Thread-safe. In sanitizer builds every block goes to malloc, so misuse is still caught.
namespace block_heap {

// Memory for `size` bytes, aligned as malloc's; zeroed when asked. Never null (throws
// std::bad_alloc).
void* Allocate(std::size_t size, bool zeroed = false);
// Gives back a block from Allocate (null is fine).
void Release(void* p) noexcept;

// Makes sure every size class in use has at least half a chunk of free blocks, and every other
// class a few, so the growth of a scene about to run (a fight's units, effects and lists) comes
// from memory already taken. Costs at most half a chunk per size class in use and a few blocks
// of each other one; call it where a pause does not matter.
void ReserveHeadroom();
// Free blocks waiting in the list that serves `size` bytes (0 beyond the largest small size).
std::size_t FreeBlocksFor(std::size_t size);
// False in sanitizer builds, where every block goes to malloc.
bool PoolsSmallBlocks();

struct Stats {
  std::size_t chunks = 0;       // chunks taken from the system for small blocks
  std::size_t smallBlocks = 0;  // small blocks handed out and not yet given back
  std::size_t largeBlocks = 0;  // larger blocks live now
};
Stats GetStats();

}  // namespace block_heap

// A standard allocator over the block heap, for containers that come and go with scene
// objects.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() noexcept = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(block_heap::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) noexcept { block_heap::Release(p); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const noexcept {
    return true;
  }
};

// A list that comes and goes with scene objects (a component's list field).
template <class T>
using BlockVector = std::vector<T, BlockAllocator<T>>;

}  // namespace kestrel::platform
