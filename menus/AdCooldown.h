#pragma once

#include <string>

#include "platform/base/DateTime.h"

namespace kestrel {

// The shared six-hour cooldown of the two free shop videos, kept as "LastAdtime" (the local
// time it ends, "MM/dd/yyyy HH:mm:ss") with the flags "GoldAd" and "CashAd" of the videos
// already watched.
class AdCooldown {
 public:
  static constexpr double kHours = 6.0;

  enum class Phase {
    None,     // no cooldown ("LastAdtime" absent)
    Running,  // `left` says how long
    Over,     // passed, or unreadable: the caller frees both videos and the keys are gone
  };
  struct Reading {
    Phase phase = Phase::None;
    std::string left;  // "hh:mm:ss" while running
  };

  // Reads the stored end at `now` (local). The keys are deleted once the cooldown is over; an
  // end more than six hours ahead (the device clock was set back) is brought back to six
  // hours from now and stored so.
  static Reading Read(platform::DateTime now);

  // Starts the cooldown unless one runs already (the free-video rewards call this).
  static void Start(platform::DateTime now);

  static std::string Format(platform::DateTime end);
};

}  // namespace kestrel
