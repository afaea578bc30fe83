#pragma once

#include <cstdint>

namespace kestrel {

// The flying-coin reward counter of the active scene (RewardSystem implements it).
class RewardCounter {
 public:
  virtual ~RewardCounter();

  // true: the next reward is gold; false: cash.
  virtual void SetGold(bool gold) = 0;
  // Points the counter at the current currency and shows its total.
  virtual void UpdateUserCashOrGold() = 0;
  // Plays the reward animation for `amount`, counting up from the total shown now.
  virtual void GetCashReward(int32_t amount) = 0;
};

}  // namespace kestrel
