/*
 * Computes energy purely from the state and time passed in; Regenerate returns a changed copy that
 * the caller has to store.
 */
#include "menus/EnergyRules.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace kestrel {

using platform::DateTime;
using platform::TimeSpan;

namespace {

const TimeSpan kInterval = TimeSpan::FromMinutes(EnergyRules::kMinutesPerPoint);

}  // namespace

EnergyRules::State EnergyRules::Regenerate(State state, DateTime now) {
  if (state.lastgame > now) {
    platform::LogWarning("Energy: the last game time " + state.lastgame.ToString() +
                         " lies in the future; counting from now");
    state.lastgame = now;
  }
  const int64_t elapsed = (now - state.lastgame).Ticks();
  const int64_t gained64 = elapsed / kInterval.Ticks();
  // After 30 minutes, 30 / 12 gives 2 points. The limit of 11 is applied before narrowing, so a
  // gap of years cannot overflow.
  const int32_t gained =
      static_cast<int32_t>(std::min<int64_t>(gained64, static_cast<int64_t>(kMaxEnergy) + 1));
  // Reaching exactly 10, as with 8 + 2, takes the other branch and moves the reference time.
  if (static_cast<int64_t>(state.energy) + gained > kMaxEnergy) {
    state.energy = kMaxEnergy;
  } else if (gained >= 1) {
    state.energy += gained;
    state.lastgame = now;
  }
  return state;
}

std::string EnergyRules::Label(const State& state, DateTime now) {
  if (state.energy != 0)
    return std::to_string(state.energy) + "/" + std::to_string(kMaxEnergy);
  const TimeSpan left = state.lastgame.Add(kInterval) - now;
  return std::to_string(left.Minutes()) + " : " + std::to_string(left.Seconds());
}

}  // namespace kestrel
