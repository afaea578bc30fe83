#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/AdMediation.h"

namespace kestrel::platform {

// A mediation double for tests: it records every request and show and answers only when the
// test says so, so fills can come late, twice or never and shows can end any way.
//
//   ScriptedAdMediation ads;  ScopedAdMediation installed(ads);
//   ... the game requests ...   ads.Fill();   // the last request fills with "ad-1"
//   ads.Reward();  ads.Close(AdCompletion::Completed);
class ScriptedAdMediation : public AdMediation {
 public:
  struct Request {
    std::string zone;
    std::function<void(std::string_view)> onSuccess;
  };
  struct Show {
    std::string adId;
    RewardedAdHandlers handlers;
  };

  std::vector<Request> requests;
  std::vector<Show> shows;

  void RequestRewardedAd(std::string_view zone,
                         std::function<void(std::string_view adId)> onSuccess) override;
  void ShowRewardedAd(std::string_view adId, RewardedAdHandlers handlers) override;

  // Answers request `index` (the last one when negative) with `adId` ("ad-<n>" when empty).
  void Fill(int index = -1, std::string adId = {});
  // The handlers of the last show.
  void Impression();
  void Click();
  void Reward();
  void Close(AdCompletion completion);
  void FailShow(std::string_view message);

 private:
  RewardedAdHandlers* LastShow();
};

}  // namespace kestrel::platform
