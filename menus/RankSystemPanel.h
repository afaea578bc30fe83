#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"

namespace kestrel {

// The rank panel: the seven rank badges, animated up to the player's own. The rank follows
// from the number of completed levels ("Level"); each rank-up threshold is shown once per
// installation ("levelTemp").
class RankSystemPanel : public platform::Component {
 public:
  static constexpr float kAnimationDelay = 0.35f;

  std::vector<platform::Handle<platform::GameObject>> ranks;  // rank1..rank7

  // True when a rank-up is due now; records it so that it shows only once.
  static bool ShowPanel();
  // The rank panel's badge (0..6) and the profile's rank (0..7) for a number of levels.
  static int32_t RankPanelIndex(int32_t levels);
  static int32_t ProfileRankIndex(int32_t levels);
  static int32_t GetCurrentRankIndex();

  void PlayRankAnimation();
  // Badges the last animation went over, from 6 down to the player's own (for tests and tools).
  const std::vector<int32_t>& animatedBadges() const { return animated_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void ResetBadges();

  platform::TweenHandle delay_;
  platform::TweenHandle sequence_;
  std::vector<int32_t> animated_;
};

}  // namespace kestrel
