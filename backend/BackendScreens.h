#pragma once

#include "backend/LeaderboardScreen.h"
#include "backend/LoadingScreen.h"

namespace kestrel {

// The screens the backend answers write into, each present only while its scene runs. A null
// entry is skipped, as the game skips a screen that is not in the scene. A screen installs
// itself with ScopedService (state/GameServices.h) for its own lifetime:
//
//   ScopedService<LeaderboardScreen> registration_{&BackendScreens::Current().leaderboard, this};
struct BackendScreens {
  LoadingScreen* loading = nullptr;
  LeaderboardScreen* leaderboard = nullptr;
  MenuLoadingPanel* menuLoading = nullptr;

  static BackendScreens& Current();
};

}  // namespace kestrel
