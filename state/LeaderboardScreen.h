#pragma once

#include <cstdint>
#include <string>

#include "platform/base/DateTime.h"

namespace kestrel {

// The weekly leaderboard screen (LeaderBoard) as the leaderboard answer fills it, in this
// order: AddTOList per board row in rank order with SetEndTime after each, then Playerinfo or
// DisablePlayer. The screen registers itself while it is shown.
class LeaderboardScreen {
 public:
  virtual ~LeaderboardScreen();
  virtual void AddTOList(const std::string& userid, const std::string& name, int32_t score,
                         int32_t rank, int32_t avatar) = 0;
  // When the week's board resets (UTC).
  virtual void SetEndTime(platform::DateTime reset) = 0;
  virtual void Playerinfo(int32_t score, int32_t rank) = 0;
  virtual void DisablePlayer() = 0;
};

}  // namespace kestrel
