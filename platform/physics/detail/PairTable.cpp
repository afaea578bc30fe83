/*
 * Inserts pairs by linear probing, doubling the table before it passes half full and carrying over
 * only the current round's entries.
 */
#include "platform/physics/detail/PairTable.h"

#include <utility>

namespace kestrel::platform::detail {

void PairTable::Set(const PairKey& key, size_t value) {
  // At most half full keeps probe runs short.
  if ((size_ + 1) * 2 > slots_.size())
    Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    Slot& s = slots_[i];
    if (s.round != round_) {
      s.key = key;
      s.value = value;
      s.round = round_;
      ++size_;
      return;
    }
    if (s.key == key) {
      s.value = value;
      return;
    }
  }
}

void PairTable::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  // Sizes stay powers of two (32, 64, 128), which the index mask relies on.
  slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
  const uint32_t oldRound = round_;
  // New slots carry round 0, so at round 1 they all read as empty.
  round_ = 1;
  size_ = 0;
  for (const Slot& s : old) {
    if (s.round == oldRound)
      Set(s.key, s.value);
  }
}

}  // namespace kestrel::platform::detail
