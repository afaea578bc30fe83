#pragma once

namespace kestrel::platform {

// What a tween animates: reads its start value when the tween starts and writes the value for
// an eased fraction (0 at the start, 1 at the end, beyond either end for the Back and Elastic
// curves). The tween manager checks that the tween's target still exists before every call,
// so a track may use its target freely.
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
};

}  // namespace kestrel::platform
