#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace kestrel {

// Maps a placement to its zone of the ad-mediation account, asks for a rewarded video there
// and shows it. Lives on the rewarded-video router's object; the router owns the request
// bookkeeping, so a fill or a signal that no longer belongs to the open request is dropped.
class RewardedAdHandler : public platform::Component {
 public:
  // Zone identifiers (account configuration: 24 lower-case hexadecimal digits each).
  std::string extraReward, offerGold, offerCash, dailyReward, shopCash, shopGold, energyCharge;
  std::string Unit_Code;
  // Attribution tokens for "a video was requested" and "a video closed or failed to show".
  std::string requestToken = "vdreq";
  std::string closeToken = "vdcls";

  // Asks for a video in the zone of `placement` for request `request` of the router.
  void Request(std::string_view placement, uint64_t request);
  void Show(std::string_view adId, uint64_t request);

  // The zone of a placement, or nullptr when the placement has none.
  const std::string* ZoneOf(std::string_view placement) const;
  static bool IsZoneId(std::string_view zone);

  void Awake() override;
};

}  // namespace kestrel
