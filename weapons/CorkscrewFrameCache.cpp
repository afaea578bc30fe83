/*
 * Recomputes a corkscrew's axes only when an input has changed and otherwise hands back the stored
 * ones.
 */
#include "weapons/CorkscrewFrameCache.h"

#include <bit>
#include <cstdint>

namespace kestrel {

namespace {
// Differs from ==: 0.0 and -0.0 do not match, while a NaN matches its own bits.
bool SameBits(const glm::vec3& a, const glm::vec3& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
}  // namespace

const CorkscrewFrame& CorkscrewFrameCache::For(const glm::vec3& forward,
                                               const glm::vec3& waveDirection) {
  if (!valid_ || !SameBits(forward, forward_) || !SameBits(waveDirection, wave_)) {
    frame_ = MakeCorkscrewFrame(forward, waveDirection);
    forward_ = forward;
    wave_ = waveDirection;
    valid_ = true;
  }
  // Refers to the cache's single frame, which a later call with other inputs overwrites.
  return frame_;
}

}  // namespace kestrel
