#include "platform/base/BlockHeap.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_BLOCK_HEAP_PASSES_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define KESTREL_BLOCK_HEAP_PASSES_THROUGH 1
#endif
#endif
#ifndef KESTREL_BLOCK_HEAP_PASSES_THROUGH
#define KESTREL_BLOCK_HEAP_PASSES_THROUGH 0
#endif

namespace kestrel::platform::block_heap {
namespace {

// Each block starts with a header naming its size class, so a block finds its way back to its
// list. Sixteen bytes keep what follows as aligned as malloc's.
constexpr std::size_t kHeader = 16;
// Payload sizes of the free lists: steps of 16 bytes up to 1 KB, then of 256 bytes up to 4 KB
// (a shot's trail points, a busy list's room).
constexpr std::size_t kGranule = 16;
constexpr std::size_t kFineLimit = 1024;
constexpr std::size_t kCoarseGranule = 256;
constexpr std::size_t kLargestSmall = 4096;
constexpr std::size_t kFineClasses = kFineLimit / kGranule;
constexpr std::size_t kClasses = kFineClasses + (kLargestSmall - kFineLimit) / kCoarseGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr uint32_t kLarge = 0xFFFFFFFFu;
// Under a sanitizer every block goes to malloc, where misuse is caught.
constexpr bool kPassesThrough = KESTREL_BLOCK_HEAP_PASSES_THROUGH != 0;
constexpr std::size_t kSpareUnused = 8;

struct FreeBlock {
  FreeBlock* next;
};

struct Heap {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  std::array<std::size_t, kClasses> freeCount{};
  std::array<bool, kClasses> used{};
  std::vector<void*> chunks;  // kept so they stay reachable; they live as long as the program
  Stats stats;
};

Heap& TheHeap() {
  // Never destroyed: objects in static storage may give memory back during exit.
  static Heap* heap = new Heap();
  return *heap;
}

std::size_t ClassOf(std::size_t size) {
  if (size <= kFineLimit)
    return size == 0 ? 0 : (size - 1) / kGranule;
  return kFineClasses + (size - kFineLimit - 1) / kCoarseGranule;
}

std::size_t BlockBytes(std::size_t cls) {
  const std::size_t payload = cls < kFineClasses
                                  ? (cls + 1) * kGranule
                                  : kFineLimit + (cls - kFineClasses + 1) * kCoarseGranule;
  return kHeader + payload;
}

std::size_t BlocksPerChunk(std::size_t cls) {
  return kChunkBytes / BlockBytes(cls);
}

// Adds a chunk of `bytes` (at least one block) to a size class's free list.
void Refill(Heap& heap, std::size_t cls, std::size_t bytes = kChunkBytes) {
  void* chunk = std::malloc(bytes);
  if (chunk == nullptr)
    throw std::bad_alloc();
  heap.chunks.push_back(chunk);
  ++heap.stats.chunks;
  const std::size_t step = BlockBytes(cls);
  auto* base = static_cast<unsigned char*>(chunk);
  // Threaded back to front, so blocks are handed out in address order.
  for (std::size_t at = (bytes / step) * step; at >= step; at -= step) {
    auto* block = reinterpret_cast<FreeBlock*>(base + at - step);
    block->next = heap.free[cls];
    heap.free[cls] = block;
  }
  heap.freeCount[cls] += bytes / step;
}

}  // namespace

void* Allocate(std::size_t size, bool zeroed) {
  Heap& heap = TheHeap();
  if (kPassesThrough || size > kLargestSmall) {
    void* raw = zeroed ? std::calloc(1, kHeader + size) : std::malloc(kHeader + size);
    if (raw == nullptr)
      throw std::bad_alloc();
    std::memcpy(raw, &kLarge, sizeof kLarge);
    {
      std::lock_guard lock(heap.mutex);
      ++heap.stats.largeBlocks;
    }
    return static_cast<unsigned char*>(raw) + kHeader;
  }
  const std::size_t cls = ClassOf(size);
  unsigned char* raw = nullptr;
  {
    std::lock_guard lock(heap.mutex);
    if (heap.free[cls] == nullptr)
      Refill(heap, cls);
    FreeBlock* block = heap.free[cls];
    heap.free[cls] = block->next;
    --heap.freeCount[cls];
    heap.used[cls] = true;
    ++heap.stats.smallBlocks;
    raw = reinterpret_cast<unsigned char*>(block);
  }
  if (zeroed)
    std::memset(raw + kHeader, 0, BlockBytes(cls) - kHeader);
  const uint32_t tag = static_cast<uint32_t>(cls);
  std::memcpy(raw, &tag, sizeof tag);
  return raw + kHeader;
}

void Release(void* p) noexcept {
  if (p == nullptr)
    return;
  unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
  uint32_t tag = 0;
  std::memcpy(&tag, raw, sizeof tag);
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  if (tag == kLarge) {
    --heap.stats.largeBlocks;
    std::free(raw);
    return;
  }
  auto* block = reinterpret_cast<FreeBlock*>(raw);
  block->next = heap.free[tag];
  heap.free[tag] = block;
  ++heap.freeCount[tag];
  --heap.stats.smallBlocks;
}

void ReserveHeadroom() {
  if (kPassesThrough)
    return;
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  for (std::size_t cls = 0; cls < kClasses; ++cls) {
    // Classes in use may grow by half a chunk; the others (a list that will first reach this
    // size mid-fight) get a few blocks.
    const std::size_t wanted = heap.used[cls] ? BlocksPerChunk(cls) / 2 : kSpareUnused;
    if (heap.freeCount[cls] < wanted)
      Refill(heap, cls, (wanted - heap.freeCount[cls]) * BlockBytes(cls));
  }
}

bool PoolsSmallBlocks() {
  return !kPassesThrough;
}

std::size_t FreeBlocksFor(std::size_t size) {
  if (size > kLargestSmall)
    return 0;
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  return heap.freeCount[ClassOf(size)];
}

Stats GetStats() {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  return heap.stats;
}

}  // namespace kestrel::platform::block_heap
