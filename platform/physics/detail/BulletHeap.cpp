#include "platform/physics/detail/BulletHeap.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

namespace kestrel::platform::detail {
namespace {

// Each block starts with a header naming its size class, so a block goes back to its list.
// Sixteen bytes keep the memory after it as aligned as malloc's.
constexpr size_t kHeader = 16;
constexpr size_t kGranule = 16;
constexpr size_t kLargestSmall = 1024;  // payload bytes; anything bigger goes to malloc
constexpr size_t kClasses = kLargestSmall / kGranule;
constexpr size_t kChunkBytes = 64 * 1024;
constexpr uint32_t kLarge = 0xFFFFFFFFu;

struct FreeBlock {
  FreeBlock* next;
};

struct Heap {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  // Kept so the chunks stay reachable (and are counted); they live as long as the program.
  std::vector<void*> chunks;
  size_t largeBlocks = 0;
  size_t smallBlocks = 0;
};

Heap& TheHeap() {
  // Never destroyed: Bullet objects in static storage may give memory back during exit.
  static Heap* heap = new Heap();
  return *heap;
}

size_t ClassOf(size_t size) {
  return size == 0 ? 0 : (size - 1) / kGranule;
}

size_t BlockBytes(size_t cls) {
  return kHeader + (cls + 1) * kGranule;
}

void Refill(Heap& heap, size_t cls) {
  void* chunk = std::malloc(kChunkBytes);
  if (chunk == nullptr)
    throw std::bad_alloc();
  heap.chunks.push_back(chunk);
  const size_t step = BlockBytes(cls);
  auto* base = static_cast<unsigned char*>(chunk);
  for (size_t at = 0; at + step <= kChunkBytes; at += step) {
    auto* block = reinterpret_cast<FreeBlock*>(base + at);
    block->next = heap.free[cls];
    heap.free[cls] = block;
  }
}

void* Allocate(size_t size) {
  if (size > kLargestSmall) {
    auto* raw = static_cast<unsigned char*>(std::calloc(1, kHeader + size));
    if (raw == nullptr)
      return nullptr;
    std::memcpy(raw, &kLarge, sizeof kLarge);
    std::lock_guard lock(TheHeap().mutex);
    ++TheHeap().largeBlocks;
    return raw + kHeader;
  }
  const size_t cls = ClassOf(size);
  Heap& heap = TheHeap();
  unsigned char* raw = nullptr;
  {
    std::lock_guard lock(heap.mutex);
    if (heap.free[cls] == nullptr)
      Refill(heap, cls);
    FreeBlock* block = heap.free[cls];
    heap.free[cls] = block->next;
    ++heap.smallBlocks;
    raw = reinterpret_cast<unsigned char*>(block);
  }
  std::memset(raw, 0, BlockBytes(cls));
  const uint32_t tag = static_cast<uint32_t>(cls);
  std::memcpy(raw, &tag, sizeof tag);
  return raw + kHeader;
}

void Release(void* p) {
  if (p == nullptr)
    return;
  unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
  uint32_t tag = 0;
  std::memcpy(&tag, raw, sizeof tag);
  Heap& heap = TheHeap();
  if (tag == kLarge) {
    {
      std::lock_guard lock(heap.mutex);
      --heap.largeBlocks;
    }
    std::free(raw);
    return;
  }
  std::lock_guard lock(heap.mutex);
  auto* block = reinterpret_cast<FreeBlock*>(raw);
  block->next = heap.free[tag];
  heap.free[tag] = block;
  --heap.smallBlocks;
}

}  // namespace

void InstallBulletHeap() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(&Allocate, &Release); });
}

BulletHeapStats GetBulletHeapStats() {
  Heap& heap = TheHeap();
  std::lock_guard lock(heap.mutex);
  return BulletHeapStats{heap.chunks.size(), heap.largeBlocks, heap.smallBlocks};
}

namespace {
// Bullet allocates nothing before main, and neither does this engine, so installing here comes
// before Bullet's first block.
const bool g_installed = (InstallBulletHeap(), true);
}  // namespace

}  // namespace kestrel::platform::detail
