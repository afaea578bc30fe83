#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Text;
}

namespace kestrel {

// Last week's leaderboard prize (places 1 to 3). The report stays pending until the prize is
// claimed, and a claimed report is remembered, so the prize is paid exactly once: not at every
// start with the same report, and not lost when the game closes before the claim.
class ScoreBoardRewards : public platform::Component {
 public:
  platform::Handle<platform::GameObject> gold, silver, bronz;
  platform::Handle<platform::Text> gText, cText;
  platform::Handle<platform::GameObject> claimBtn;
  int32_t goldVal = 0;
  int32_t cashVal = 0;

  void claim();

  void Awake() override;
  void OnEnable() override;
};

}  // namespace kestrel
