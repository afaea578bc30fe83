#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace kestrel::platform {

// The game's only source of randomness. The generator is xoshiro256** (Blackman and Vigna),
// its state filled from the seed by splitmix64, and every derived value (ranges, points in
// circles and spheres) is computed here with integer and float arithmetic only, never with the
// standard library's distributions, so one seed gives the same sequence on every platform and
// compiler. A seeded fight replays exactly as long as the calls come in the same order.
class Random {
 public:
  explicit Random(uint64_t seed);

  void SetSeed(uint64_t seed);

  uint64_t NextU64();
  uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }

  // Uniform in [min, maxExclusive); min when maxExclusive <= min. Unbiased.
  int Range(int min, int maxExclusive);
  // Uniform in [min, maxInclusive] (24 bits of resolution).
  float Range(float min, float maxInclusive);
  // Uniform in [0, 1], both ends included.
  float Value();

  glm::vec2 InsideUnitCircle();
  glm::vec3 InsideUnitSphere();
  glm::vec3 OnUnitSphere();

  // The process-wide source. Seeded from the operating system's entropy at first use; a test
  // or a replay calls SetSeed on it to make a run reproducible.
  static Random& Shared();

 private:
  uint64_t state_[4];
};

}  // namespace kestrel::platform
