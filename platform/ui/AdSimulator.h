#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/AdMediation.h"

namespace kestrel::platform {

class Text;

// A stand-in for the ad network on the desktop: requests fill after a short load (or late, or
// never, as `fill` says) and a filled ad plays as a modal "video" with a countdown and Watch,
// Skip and Fail buttons. Letting the countdown run out or pressing Watch ends it watched
// (rewarded, then closed as Completed); Skip closes it as Skipped; Fail reports a show
// failure. Put it on an object that survives scene loads; it is the current mediation service
// while it is enabled. Nothing here pays or contacts anyone.
class AdSimulator : public Component, public AdMediation {
 public:
  enum class Fill { Normal, NoFill, LateFill };

  Fill fill = Fill::Normal;
  float loadSeconds = 0.5f;   // a normal fill
  float lateSeconds = 12.0f;  // a late fill: after the waiting overlay has given up
  float videoSeconds = 5.0f;

  void RequestRewardedAd(std::string_view zone,
                         std::function<void(std::string_view adId)> onSuccess) override;
  void ShowRewardedAd(std::string_view adId, RewardedAdHandlers handlers) override;

  // The modal while a video plays (tests and screenshots press its buttons).
  bool playing() const { return !modal_.IsGone(); }
  Handle<GameObject> watchButton() const { return watch_; }
  Handle<GameObject> skipButton() const { return skip_; }
  Handle<GameObject> failButton() const { return fail_; }
  float secondsLeft() const { return left_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Pending {
    float due;
    std::string adId;
    std::function<void(std::string_view)> onSuccess;
  };
  void Finish(bool watched);
  void Fail();
  void Close();
  Handle<GameObject> MakeButton(GameObject& parent, std::string name, std::string caption, float x,
                                std::function<void()> call);

  std::vector<Pending> pending_;
  float clock_ = 0.0f;
  int served_ = 0;
  Handle<GameObject> modal_, watch_, skip_, fail_;
  Handle<Text> countdown_;
  RewardedAdHandlers handlers_;
  float left_ = 0.0f;
  std::unique_ptr<ScopedAdMediation> installed_;
};

}  // namespace kestrel::platform
