#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"

namespace kestrel::platform::detail {

// Two colliders in contact, the smaller id first.
struct PairKey {
  ObjectId a, b;
  friend bool operator==(const PairKey&, const PairKey&) = default;
};

// Where each pair of a step sits in that step's list. Rebuilt every step, so clearing must cost
// nothing and a step must not allocate once the table has grown to the busiest step seen: an
// open-addressed table whose slots count as empty unless they carry the current round.
class PairTable {
 public:
  static constexpr size_t kNone = SIZE_MAX;

  void Clear() {
    ++round_;
    size_ = 0;
    if (round_ == 0) {  // the round wrapped: old marks could look current again
      for (Slot& s : slots_) s.round = 0;
      round_ = 1;
    }
  }
  size_t size() const { return size_; }

  size_t Find(const PairKey& key) const {
    if (size_ == 0)
      return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.round != round_)
        return kNone;
      if (s.key == key)
        return s.value;
    }
  }
  // Adds or replaces the value of a pair.
  void Set(const PairKey& key, size_t value);

  void Swap(PairTable& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(size_, other.size_);
    std::swap(round_, other.round_);
  }

 private:
  struct Slot {
    PairKey key;
    size_t value = 0;
    uint32_t round = 0;
  };
  static size_t Hash(const PairKey& k) {
    uint64_t h = (uint64_t(k.a.index) << 32 | k.a.generation) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(k.b.index) << 32 | k.b.generation) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h *= 0xD6E8FEB86659FD93ull;
    return static_cast<size_t>(h ^ (h >> 32));
  }
  void Grow();

  std::vector<Slot> slots_;
  size_t size_ = 0;
  uint32_t round_ = 1;
};

}  // namespace kestrel::platform::detail
