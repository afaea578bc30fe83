#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "state/GameServices.h"

namespace kestrel {

class RewardedAdHandler;

// The rewarded-video router: one for the whole run, kept across scene loads. A caller names
// the placement and asks for a video; the router shows the scene's waiting overlay, has its
// handler request and show the video, and grants the placement's bonus when the video has
// been watched. It is the game services' `rewardedVideos` entry while it lives.
//
// Each request remembers its placement and what it pays into (the level or the menu of the
// scene that asked). A fill or a reward signal for any other request than the open one, for a
// request whose overlay has already closed, or whose target is gone pays nothing. After a
// grant no other grant is made for 2 seconds (real time).
class AdAdmin : public platform::Component, public RewardedVideos {
 public:
  static constexpr float kGuardSeconds = 2.0f;
  // How long the waiting overlay waits for a video to fill (a request that never fills is not
  // reported): then it closes and the request is given up.
  static constexpr float kWaitSeconds = 10.0f;
  static constexpr int32_t kShopCash = 1000;
  static constexpr int32_t kShopGold = 40;
  static constexpr int32_t kEnergyCharge = 2;

  static AdAdmin* instance();

  std::string PlacementName;
  std::vector<std::string> Agency;
  int32_t AgencyNum = 0;
  platform::Handle<platform::GameObject> LoadingPanel;
  bool flag = false;
  bool adTest = false;
  std::string revenueToken = "vdrev";

  // RewardedVideos: PlacementName = placement, then ShowAdBtn.
  void ShowPlacement(std::string_view placement) override;
  void ShowAdBtn();
  // Grants the open request's bonus (the reward signal of its video).
  void SetResult();
  void ShowNextAgency();
  void changeflag();

  // For the handler: whether `request` is still the open request and its overlay still up.
  bool Awaits(uint64_t request) const;
  // The open request's video ended without a reward (closed or failed): it is over.
  void EndRequest(uint64_t request);
  void HideOverlay();
  // The open request's video is on screen: the wait for a fill is over.
  void Showing(uint64_t request);
  void Rewarded(uint64_t request);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Request {
    uint64_t id = 0;
    std::string placement;
    platform::ObjectId target;  // the level or menu it pays into
  };
  void SetAgencyAndShow();
  void Grant(const Request& request);
  bool TargetAlive(const Request& request) const;

  bool installed_ = false;
  uint64_t serial_ = 0;
  std::optional<Request> open_;
  float guardUntil_ = 0.0f;
  float waitUntil_ = 0.0f;
  bool waiting_ = false;
  std::unique_ptr<ScopedService<RewardedVideos>> service_;
};

void RegisterAdsComponents();

}  // namespace kestrel
