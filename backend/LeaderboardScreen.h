#pragma once

#include <cstdint>
#include <string>

#include "state/LeaderboardScreen.h"

namespace kestrel {

// The main menu's waiting overlay, hidden when a leaderboard answer (or failure) arrives.
class MenuLoadingPanel {
 public:
  virtual ~MenuLoadingPanel();
  virtual void HideLoadingPanel() = 0;
};

}  // namespace kestrel
