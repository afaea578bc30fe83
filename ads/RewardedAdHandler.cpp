/*
 * Carries one numbered request through the mediation service. Request picks the zone and asks for
 * a video, the fill callback checks with the router that the number is still awaited, and Show
 * starts the video. The video's callbacks then report the outcome to the router under the same
 * number. They look the router up afresh each time, because it may be gone when they run.
 */
#include "ads/RewardedAdHandler.h"

#include "ads/AdAdmin.h"
#include "platform/base/Log.h"
#include "platform/core/Handle.h"
#include "platform/ui/AdMediation.h"
#include "state/GameServices.h"

namespace kestrel {

namespace {

void Attribution(const std::string& token) {
  if (AttributionService* attribution = GameServices::Current().attribution)
    attribution->TrackEvent(token);
}

}  // namespace

// An empty string, any other length or a single capital letter fails.
bool RewardedAdHandler::IsZoneId(std::string_view zone) {
  if (zone.size() != 24)
    return false;
  for (char c : zone) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
      return false;
  }
  return true;
}

// Names must match exactly. The result points at the member itself, so it lives as long as this
// component; a known placement with no zone set gives a pointer to an empty string, not nullptr.
const std::string* RewardedAdHandler::ZoneOf(std::string_view placement) const {
  const std::pair<std::string_view, const std::string*> zones[] = {
      {"extraReward", &extraReward},  {"offerGold", &offerGold}, {"offerCash", &offerCash},
      {"dailyReward", &dailyReward},  {"shopCash", &shopCash},   {"shopGold", &shopGold},
      {"energyCharge", &energyCharge}};
  for (const auto& [name, zone] : zones) {
    if (name == placement)
      return zone;
  }
  return nullptr;
}

void RewardedAdHandler::Awake() {
  for (std::string_view placement : {"extraReward", "offerGold", "offerCash", "dailyReward",
                                     "shopCash", "shopGold", "energyCharge"}) {
    const std::string* zone = ZoneOf(placement);
    // The pointer is used unchecked, so each name in this list must also be in ZoneOf's table. An
    // empty zone passes silently, and a malformed one is only logged.
    if (!zone->empty() && !IsZoneId(*zone))
      platform::LogWarning("RewardedAdHandler: the zone of \"" + std::string(placement) +
                           "\" is not 24 lower-case hexadecimal digits");
  }
}

void RewardedAdHandler::Request(std::string_view placement, uint64_t request) {
  // Sent before the service is looked up, so requests that fail for lack of one are counted too.
  Attribution(requestToken);
  if (const std::string* zone = ZoneOf(placement))
    Unit_Code = *zone;
  platform::AdMediation* mediation = platform::AdMediation::Current();
  if (mediation == nullptr) {
    platform::LogWarning("RewardedAdHandler: no ad-mediation service; no video for \"" +
                         std::string(placement) + "\"");
    // Ending the request here closes the overlay at once instead of leaving it up until the
    // router's wait runs out.
    if (AdAdmin* admin = AdAdmin::instance()) {
      admin->HideOverlay();
      admin->EndRequest(request);
    }
    return;
  }
  // The fill may come after this component is destroyed, so the callback holds a handle and tests
  // it, not a bare `this`.
  const platform::Handle<RewardedAdHandler> self(this);
  mediation->RequestRewardedAd(Unit_Code, [self, request](std::string_view adId) {
    RewardedAdHandler* handler = self.Get();
    AdAdmin* admin = AdAdmin::instance();
    if (handler == nullptr || admin == nullptr)
      return;
    // A fill for a request given up on (its overlay timed out, the scene changed, a newer
    // request was made) is not shown: it would pay a placement nobody is waiting for.
    if (!admin->Awaits(request)) {
      platform::LogInfo("onRewardedAd requestSuccess after the wait ended; not shown");
      return;
    }
    platform::LogInfo("onRewardedAd requestSuccess");
    handler->Show(adId, request);
  });
}

void RewardedAdHandler::Show(std::string_view adId, uint64_t request) {
  // Nothing is shown and Showing is not called, so the router's wait keeps running and closes the
  // overlay.
  if (adId.empty())
    return;
  platform::AdMediation* mediation = platform::AdMediation::Current();
  if (mediation == nullptr)
    return;
  // Copied so that the callbacks below do not need this component to be alive.
  const std::string close = closeToken;
  platform::RewardedAdHandlers handlers;
  handlers.impression = [] { platform::LogInfo("onRewardedAd impression"); };
  // A click only hides the overlay. The request stays open, so the reward can still be paid.
  handlers.clicked = [] {
    if (AdAdmin* admin = AdAdmin::instance())
      admin->HideOverlay();
    platform::LogInfo("onRewardedAd click");
  };
  // If video 5 closes as completed, request 5 stays open and its later reward is paid. With any
  // other completion it ends here, and a later reward for 5 is refused.
  handlers.closed = [close, request](platform::AdCompletion completion) {
    if (AdAdmin* admin = AdAdmin::instance()) {
      admin->HideOverlay();
      // A completed video may still send its reward signal after closing.
      if (completion != platform::AdCompletion::Completed)
        admin->EndRequest(request);
    }
    Attribution(close);
    platform::LogInfo("onRewardedAd close: " + std::string(platform::AdCompletionName(completion)));
  };
  handlers.failed = [close, request](std::string_view message) {
    if (AdAdmin* admin = AdAdmin::instance()) {
      admin->HideOverlay();
      admin->EndRequest(request);
    }
    Attribution(close);
    platform::LogInfo("onRewardedAd showFailed: " + std::string(message));
  };
  handlers.rewarded = [request] {
    if (AdAdmin* admin = AdAdmin::instance())
      admin->Rewarded(request);
    platform::LogInfo("onRewardedAd rewarded");
  };
  // Must come before the video starts. Otherwise the 10-second wait could expire during playback
  // and drop the request, and its reward would be refused.
  if (AdAdmin* admin = AdAdmin::instance())
    admin->Showing(request);
  mediation->ShowRewardedAd(adId, std::move(handlers));
}

}  // namespace kestrel
