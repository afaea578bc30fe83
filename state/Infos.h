#pragma once

#include <cstdint>
#include <string>

#include "platform/base/DateTime.h"
#include "platform/core/Component.h"

namespace kestrel {

// The player's profile, currencies and the server-sent reward and advertising values. One
// instance for the whole process, kept across scene loads. It has no defaults of its own:
// everything starts at zero or empty and is filled at start-up by the offline save and then by
// the backend.
class Infos : public platform::Component {
 public:
  // The instance, or nullptr before the first one wakes or after it is destroyed.
  static Infos* Instance();

  std::string playername;
  std::string userid;
  std::string tag;              // Base36 text of the backend's numeric tag
  int32_t energy = 0;           // 0..10
  platform::DateTime lastgame;  // last energy change (local time)
  int32_t gold = 0;
  int32_t cash = 0;
  int32_t avatar = 0;  // -1 when the backend has none
  int32_t WeeklyGLeaderBoardR1 = 0;
  int32_t WeeklyGLeaderBoardR2 = 0;
  int32_t WeeklyGLeaderBoardR3 = 0;
  int32_t WeeklyCLeaderBoardR1 = 0;
  int32_t WeeklyCLeaderBoardR2 = 0;
  int32_t WeeklyCLeaderBoardR3 = 0;
  int32_t WeeklyRankReward = 0;   // last week's won rank 1..3, 0 = none
  int32_t WeeklyScoreReward = 0;  // and its prize
  bool showVideo = false;
  bool dailyrewardCoolDwon = false;
  bool dailyRewardShowed = false;
  int32_t streak = 0;
  int32_t medal1 = 0;
  int32_t medal2 = 0;
  int32_t medal3 = 0;
  platform::DateTime nextDailyTTL;  // when the daily-reward cooldown ends
  int32_t ecpm = 0;
  platform::DateTime now;  // last trusted local time

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace kestrel
