#include "platform/tween/TweenTrack.h"

#include <array>

namespace kestrel::platform {
namespace {

// Sizes are rounded up to a multiple of kGrain, which keeps every block as aligned as the
// global operator new's; larger tracks (none today) go straight to the heap.
constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16;  // up to 256 bytes
// A burst of tweens may leave more spare blocks than later frames need; beyond this many per
// class they are given back.
constexpr std::size_t kMaxSparePerClass = 512;

struct FreeBlock {
  FreeBlock* next;
};

// Plain data, so it stays usable to the end of the thread: a track dropped after the lists
// were drained (a manager destroyed late) goes back to the heap.
struct FreeLists {
  std::array<FreeBlock*, kClasses> heads;
  std::array<std::size_t, kClasses> counts;
  bool drained;
};
thread_local FreeLists t_lists{};

void Drain() {
  for (std::size_t c = 0; c < kClasses; ++c) {
    while (FreeBlock* b = t_lists.heads[c]) {
      t_lists.heads[c] = b->next;
      ::operator delete(static_cast<void*>(b), (c + 1) * kGrain);
    }
    t_lists.counts[c] = 0;
  }
  t_lists.drained = true;
}

struct Drainer {
  ~Drainer() { Drain(); }
};

FreeLists& Lists() {
  // Constructed with the thread's first track, so it is destroyed (and drains) at thread exit.
  thread_local Drainer drainer;
  (void)drainer;
  return t_lists;
}

std::size_t ClassOf(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kGrain;
}

}  // namespace

void* TweenTrack::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses)
    return ::operator new(size);
  FreeLists& lists = Lists();
  if (FreeBlock* b = lists.heads[c]) {
    lists.heads[c] = b->next;
    --lists.counts[c];
    return b;
  }
  return ::operator new((c + 1) * kGrain);
}

void TweenTrack::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr)
    return;
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(p, size);
    return;
  }
  FreeLists& lists = t_lists;
  if (lists.drained || lists.counts[c] >= kMaxSparePerClass) {
    ::operator delete(p, (c + 1) * kGrain);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  ++lists.counts[c];
}

void* TweenTrack::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}

void TweenTrack::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
  ::operator delete(p, size, align);
}

std::size_t TweenTrack::SpareBlocks() {
  std::size_t n = 0;
  for (const std::size_t count : t_lists.counts) n += count;
  return n;
}

}  // namespace kestrel::platform
