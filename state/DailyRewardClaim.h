#pragma once

namespace kestrel {

// The daily-reward panel's claim of the current day's prize (DailyReward.done), which the
// rewarded-video router calls for the "dailyReward" placement. The offline rules decide
// whether a claim is allowed now; a refused claim changes nothing.
class DailyRewardClaim {
 public:
  virtual ~DailyRewardClaim();
  virtual void done() = 0;
};

}  // namespace kestrel
