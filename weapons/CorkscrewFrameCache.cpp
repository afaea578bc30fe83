/*
 * Hands back the frame for a pair of directions, rebuilding it only when one of them changes or
 * after Clear; a later rebuild overwrites the referenced frame.
 */
#include "weapons/CorkscrewFrameCache.h"

#include "platform/base/BitCompare.h"

namespace kestrel {

using platform::SameBits;

const CorkscrewFrame& CorkscrewFrameCache::For(const glm::vec3& forward,
                                               const glm::vec3& waveDirection) {
  if (!valid_ || !SameBits(forward, forward_) || !SameBits(waveDirection, wave_)) {
    frame_ = MakeCorkscrewFrame(forward, waveDirection);
    forward_ = forward;
    wave_ = waveDirection;
    valid_ = true;
  }
  return frame_;
}

}  // namespace kestrel
