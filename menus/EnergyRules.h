#pragma once

#include <cstdint>
#include <string>

#include "platform/base/DateTime.h"

namespace kestrel {

// Play energy: at most 10 points, one point back for every whole 12 minutes since the last
// energy change (`Infos.lastgame`).
class EnergyRules {
 public:
  static constexpr int32_t kMaxEnergy = 10;
  static constexpr int32_t kMinutesPerPoint = 12;

  struct State {
    int32_t energy = 0;
    platform::DateTime lastgame;
  };

  // One regeneration step at `now`. A reference time in the future (a clock that was set
  // back) is taken as now, so the wait for the next point is never longer than 12 minutes.
  // Above the cap the energy is set to the cap and the reference time stays; otherwise whole
  // intervals are added and the reference time moves to now.
  static State Regenerate(State state, platform::DateTime now);

  // "7/10"; at 0 the time to the next point as minutes " : " seconds ("1 : 0").
  static std::string Label(const State& state, platform::DateTime now);
};

}  // namespace kestrel
