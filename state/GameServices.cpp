/*
 * Holds the one process-wide set of services and the few bodies their interfaces need.
 */
#include "state/GameServices.h"

namespace kestrel {

// Out-of-line destructors anchor each interface's vtable in this library.
ProgressSaver::~ProgressSaver() = default;
BackendClient::~BackendClient() = default;
void BackendClient::SendPlayerName(const std::string&,
                                   std::function<void(const NameAnswer&)> done) {
  // A default NameAnswer is NotSent. The callback runs before this returns and must not be empty,
  // or the call throws.
  done(NameAnswer{});
}
RewardCounter::~RewardCounter() = default;
CurrencyDisplay::~CurrencyDisplay() = default;
NotificationScheduler::~NotificationScheduler() = default;
AnalyticsService::~AnalyticsService() = default;
AttributionService::~AttributionService() = default;
RunningLevel::~RunningLevel() = default;
RewardedVideos::~RewardedVideos() = default;
DailyRewardClaim::~DailyRewardClaim() = default;
LeaderboardScreen::~LeaderboardScreen() = default;

GameServices& GameServices::Current() {
  // Built on the first call, with its entries null until something installs a service.
  static GameServices services;
  return services;
}

}  // namespace kestrel
