/*
 * Draws integers, floats and points from one 64-bit generator. Value and the integer range take
 * their bits from NextU64, which advances the four shared state words, and the float range and the
 * point functions build on Value. The integer range and the point functions retry rejected
 * candidates, so the number of generator steps per call varies.
 */
#include "platform/base/Random.h"

#include <cmath>
#include <random>

namespace kestrel::platform {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

// 2^24 - 1: Value() maps 24 random bits onto [0, 1] with both ends reachable.
constexpr float kValueSteps = 16777215.0f;

}  // namespace

Random::Random(uint64_t seed) {
  SetSeed(seed);
}

void Random::SetSeed(uint64_t seed) {
  uint64_t x = seed;
  // x advances by reference, so the four words come from four different inputs. The mix is
  // one-to-one, so at most one word can be zero; an all-zero state, which the generator could
  // never leave, cannot arise even from seed 0.
  for (uint64_t& word : state_) word = SplitMix64(x);
}

uint64_t Random::NextU64() {
  const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min)
    return min;
  // Widened before subtracting, since INT_MAX - INT_MIN does not fit an int.
  const uint64_t range =
      static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
  // Lemire's multiply-and-reject: the high word of x * range is uniform once the few
  // low words below (2^64 mod range) are rejected.
  unsigned __int128 m = static_cast<unsigned __int128>(NextU64()) * range;
  uint64_t low = static_cast<uint64_t>(m);
  if (low < range) {
    // 0 - range wraps to 2^64 - range, so this is 2^64 mod range: 4 for a range of 6. The division
    // is only paid when low is small enough to matter.
    const uint64_t threshold = (0 - range) % range;
    while (low < threshold) {
      m = static_cast<unsigned __int128>(NextU64()) * range;
      low = static_cast<uint64_t>(m);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 64));
}

float Random::Value() {
  // The shift leaves 24 bits, which a float holds exactly.
  return static_cast<float>(NextU64() >> 40) / kValueSteps;
}

float Random::Range(float min, float maxInclusive) {
  return min + (maxInclusive - min) * Value();
}

glm::vec2 Random::InsideUnitCircle() {
  while (true) {
    const glm::vec2 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
    if (p.x * p.x + p.y * p.y <= 1.0f)
      return p;
  }
}

glm::vec3 Random::InsideUnitSphere() {
  while (true) {
    const glm::vec3 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f)
      return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  while (true) {
    const glm::vec3 p(Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f, Value() * 2.0f - 1.0f);
    const float lengthSquared = p.x * p.x + p.y * p.y + p.z * p.z;
    // Points near the centre are rejected too: their direction would be dominated by the
    // 24-bit grid.
    if (lengthSquared <= 1.0f && lengthSquared > 1e-4f)
      return p / std::sqrt(lengthSquared);
  }
}

Random& Random::Shared() {
  static Random shared([] {
    std::random_device device;
    return (static_cast<uint64_t>(device()) << 32) ^ device();
  }());
  return shared;
}

}  // namespace kestrel::platform
