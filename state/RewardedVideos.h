#pragma once

#include <string_view>

namespace kestrel {

// The rewarded-video router (AdAdmin): shows the video of a placement ("shopGold",
// "energyCharge", ...) and grants that placement's bonus once the video has been watched.
// Screens below it ask for a video through this entry; they never wait for the outcome.
class RewardedVideos {
 public:
  virtual ~RewardedVideos();
  virtual void ShowPlacement(std::string_view placement) = 0;
};

}  // namespace kestrel
