#pragma once

#include "platform/base/NotificationPermission.h"
#include "state/AnalyticsService.h"
#include "state/AttributionService.h"
#include "state/BackendClient.h"
#include "state/CurrencyDisplay.h"
#include "state/DailyRewardClaim.h"
#include "state/LeaderboardScreen.h"
#include "state/NotificationScheduler.h"
#include "state/ProgressSaver.h"
#include "state/RewardCounter.h"
#include "state/RewardedVideos.h"
#include "state/RunningLevel.h"

namespace kestrel {

// The services the game logic calls but does not own, reached through one process-wide set.
// A null entry means the service does not exist right now (no backend client in this run, no
// reward counter in this scene); callers skip the call, as the game does when an object is
// missing. Whoever implements a service installs it, usually with ScopedService for its own
// lifetime, so the entry never outlives the object behind it.
struct GameServices {
  ProgressSaver* saver = nullptr;                  // the offline save file
  BackendClient* backend = nullptr;                // NetHandler
  RewardCounter* rewardCounter = nullptr;          // RewardSystem of the active scene
  CurrencyDisplay* menuCurrency = nullptr;         // MainMenu::SetCurrency
  CurrencyDisplay* hudCurrency = nullptr;          // the combat HUD's SetCurrency
  NotificationScheduler* notifications = nullptr;  // NotificationManager
  AnalyticsService* analytics = nullptr;
  AttributionService* attribution = nullptr;
  RunningLevel* runningLevel = nullptr;      // LevelHandler while a fight runs
  RewardedVideos* rewardedVideos = nullptr;  // AdAdmin
  DailyRewardClaim* dailyReward = nullptr;   // DailyReward panel of the menu
  LeaderboardScreen* leaderboard = nullptr;  // LeaderBoard while it is shown
  platform::NotificationPermission* notificationPermission = nullptr;  // the front-end's

  static GameServices& Current();
};

// Puts `service` into one entry of the current set for the lifetime of this object; on
// destruction the entry gets its previous value back, unless someone replaced it meanwhile.
//
//   class RewardSystem : public Component, public RewardCounter {
//     ScopedService<RewardCounter> registration_{&GameServices::Current().rewardCounter, this};
//   };
template <class T>
class ScopedService {
 public:
  ScopedService(T** entry, T* service) : entry_(entry), service_(service), previous_(*entry) {
    *entry_ = service_;
  }
  ~ScopedService() {
    if (*entry_ == service_)
      *entry_ = previous_;
  }
  ScopedService(const ScopedService&) = delete;
  ScopedService& operator=(const ScopedService&) = delete;

 private:
  T** entry_;
  T* service_;
  T* previous_;
};

// Replaces the whole set for the lifetime of this object (tests).
class ScopedGameServices {
 public:
  explicit ScopedGameServices(const GameServices& services) : previous_(GameServices::Current()) {
    GameServices::Current() = services;
  }
  ~ScopedGameServices() { GameServices::Current() = previous_; }
  ScopedGameServices(const ScopedGameServices&) = delete;
  ScopedGameServices& operator=(const ScopedGameServices&) = delete;

 private:
  GameServices previous_;
};

}  // namespace kestrel
