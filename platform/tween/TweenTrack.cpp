#include "platform/tween/TweenTrack.h"

#include "platform/base/BlockHeap.h"

namespace kestrel::platform {

// Tracks come and go with every tween; they live in the block heap, which keeps freed blocks for
// the next ones.
void* TweenTrack::operator new(std::size_t size) {
  return block_heap::Allocate(size);
}

void TweenTrack::operator delete(void* p, std::size_t) noexcept {
  block_heap::Release(p);
}

void* TweenTrack::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}

void TweenTrack::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
  ::operator delete(p, size, align);
}

}  // namespace kestrel::platform
