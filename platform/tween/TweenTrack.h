#pragma once

#include <cstddef>
#include <new>

namespace kestrel::platform {

// What a tween animates: reads its start value when the tween starts and writes the value for
// an eased fraction (0 at the start, 1 at the end, beyond either end for the Back and Elastic
// curves). The tween manager checks that the tween's target still exists before every call,
// so a track may use its target freely.
//
// A track is made with every tween and dropped when the tween dies, many times a second in a
// fight; its storage goes back to a free list of its size (one list per thread) and serves the
// next track instead of the heap.
class TweenTrack {
 public:
  virtual ~TweenTrack() = default;
  virtual void Capture() = 0;
  virtual void Apply(float eased) = 0;
  // The end value counts from the start value instead of being absolute.
  virtual void SetRelative(bool /*relative*/) {}
  // Swaps the ends: the tween runs from the given value to the current one, and the given
  // value is applied at once. False when the track cannot do that.
  virtual bool MakeFrom() { return false; }

  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Over-aligned tracks bypass the block heap.
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;
};

}  // namespace kestrel::platform
