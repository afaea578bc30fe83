/*
 * Keeps two open-addressed tables whose roles swap each pass: Note fills the current one while
 * Find reads the previous one. BeginPass has to come before a pass's first lookup, or Find would
 * still answer from the pass before the last. Both tables keep their slot storage through swaps
 * and clears.
 */
#include "platform/physics/detail/StillPairCache.h"

#include <utility>

namespace kestrel::platform::detail {

void StillPairCache::BeginPass() {
  std::swap(previous_, current_);
  current_.Clear();
}

void StillPairCache::Table::Clear() {
  ++round_;
  size_ = 0;
  if (round_ == 0) {  // the round wrapped: old marks could look current again
    for (Slot& s : slots_) s.round = 0;
    round_ = 1;
  }
}

size_t StillPairCache::Table::Hash(const void* a, const void* b) {
  uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(a)) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(b)) + 0x632BE59BD9B4E019ull + (h << 6) +
       (h >> 2);
  h *= 0xD6E8FEB86659FD93ull;
  return static_cast<size_t>(h ^ (h >> 32));
}

const StillPairCache::Revisions* StillPairCache::Table::Find(const void* a, const void* b) const {
  // Also covers a table that has never grown, where the mask below would come from a size of 0.
  if (size_ == 0)
    return nullptr;
  const size_t mask = slots_.size() - 1;
  // Ends because Set leaves at least half the slots empty, and entries are never erased singly, so
  // an empty slot proves the pair is absent.
  for (size_t i = Hash(a, b) & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.round != round_)
      return nullptr;
    if (s.a == a && s.b == b)
      return &s.revisions;
  }
}

void StillPairCache::Table::Set(const void* a, const void* b, Revisions revisions) {
  // At most half full keeps probe runs short.
  if ((size_ + 1) * 2 > slots_.size())
    Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(a, b) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.round != round_) {
      s = Slot{a, b, revisions, round_};
      ++size_;
      return;
    }
    if (s.a == a && s.b == b) {
      s.revisions = revisions;
      return;
    }
  }
}

void StillPairCache::Table::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  // Sizes stay powers of two (32, 64, 128), which the index masks rely on.
  slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
  const uint32_t oldRound = round_;
  round_ = 1;
  size_ = 0;
  for (const Slot& s : old) {
    if (s.round == oldRound)
      Set(s.a, s.b, s.revisions);
  }
}

}  // namespace kestrel::platform::detail
