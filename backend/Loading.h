#pragma once

#include "platform/core/Component.h"

namespace kestrel {

// A transient waiting overlay that hides itself: each time its object is shown a countdown of
// `seconds` (real time, so a paused game does not keep it up) starts, and when it runs out
// the overlay is hidden and the countdown set back.
class Loading : public platform::Component {
 public:
  float seconds = 10.0f;
  float countdown = 10.0f;

  void OnEnable() override;
  void Update() override;
};

}  // namespace kestrel
