#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kestrel::platform {

// How a shown rewarded ad ended.
enum class AdCompletion { Completed, Skipped, Unknown };
std::string_view AdCompletionName(AdCompletion completion);

// What the game hears while a rewarded ad is on screen. Any handler may be empty.
struct RewardedAdHandlers {
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void(AdCompletion)> closed;
  std::function<void(std::string_view message)> failed;
  std::function<void()> rewarded;
};

// The rewarded-video mediation service: a request for an ad in a zone, answered with an ad id
// only when one has filled (at once, later, or never: a request that does not fill is not
// reported), and the show of a filled ad. Every handler runs on the main thread during a
// frame. There is no real advertising network here: the desktop runs a simulator, tests a
// scripted double.
class AdMediation {
 public:
  virtual ~AdMediation();
  virtual void RequestRewardedAd(std::string_view zone,
                                 std::function<void(std::string_view adId)> onSuccess) = 0;
  virtual void ShowRewardedAd(std::string_view adId, RewardedAdHandlers handlers) = 0;

  // The installed service, or nullptr when there is none.
  static AdMediation* Current();
};

// Installs a mediation service for the lifetime of this object; the previous one comes back.
class ScopedAdMediation {
 public:
  explicit ScopedAdMediation(AdMediation& mediation);
  ~ScopedAdMediation();
  ScopedAdMediation(const ScopedAdMediation&) = delete;
  ScopedAdMediation& operator=(const ScopedAdMediation&) = delete;

 private:
  AdMediation* mediation_;
  AdMediation* previous_;
};

}  // namespace kestrel::platform
