/*
 * Takes a request from button press to payout. ShowAdBtn turns PlacementName into a numbered open
 * request, raises the overlay and starts a deadline. The handler then reports back with that
 * number through Showing, EndRequest or Rewarded, and Update gives up when the deadline passes.
 * The open request is the shared state: whoever finishes it clears it, so it can be paid at most
 * once. Grant applies the last checks, pays by placement name and starts the guard that Update
 * later lifts.
 */
#include "ads/AdAdmin.h"

#include "ads/RewardedAdHandler.h"
#include "combat/LevelHandler.h"
#include "hud/GameMenuHandler.h"
#include "menus/AdCooldown.h"
#include "menus/EnergyRules.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/net/NetworkReachability.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::Show;
using platform::PlayerPrefs;
using platform::SingleInstance;

namespace {

// The panels of the scene that asked: the main menu's, else the level screen's.
struct ScenePanels {
  platform::Handle<platform::GameObject> network, comingSoon, loading;
  platform::ObjectId owner;
};

ScenePanels CurrentPanels() {
  if (MainMenu* menu = MainMenu::instance())
    return {menu->networkPanel, menu->videoComingSoon, menu->loadingPanel, menu->id()};
  if (GameMenuHandler* hud = GameMenuHandler::instance())
    return {hud->networkPanel, hud->videoComingSoon, hud->loadingPanel, hud->id()};
  return {};
}

// Both deadlines, guardUntil_ and waitUntil_, are points on this real-time clock and must only be
// compared with it.
float Now() {
  return platform::Time::realtimeSinceStartup();
}

}  // namespace

AdAdmin* AdAdmin::instance() {
  return SingleInstance<AdAdmin>::Get();
}

void AdAdmin::Awake() {
  // A second instance fails the claim and leaves installed_ false. Start and OnDestroy then do
  // nothing for it, so destroying the duplicate cannot release the first router's claim or its
  // service entry.
  if (!SingleInstance<AdAdmin>::Claim(*this))
    return;
  installed_ = true;
  service_ = std::make_unique<ScopedService<RewardedVideos>>(
      &GameServices::Current().rewardedVideos, this);
}

void AdAdmin::Start() {
  if (!installed_)
    return;
  AgencyNum = 0;
  platform::DontDestroyOnLoad(&gameObject());
}

void AdAdmin::OnDestroy() {
  if (!installed_)
    return;
  service_.reset();
  SingleInstance<AdAdmin>::Release(*this);
}

// Grant tests only `flag`, not the clock, so the guard really ends at the first Update at or after
// guardUntil_. A grant at 100.0 blocks others until the first frame at 102.0 or later.
void AdAdmin::Update() {
  if (flag && Now() >= guardUntil_)
    changeflag();
  if (waiting_ && Now() >= waitUntil_) {
    waiting_ = false;
    if (open_) {
      platform::LogInfo("AdAdmin: no video for \"" + open_->placement + "\" within " +
                        std::to_string(static_cast<int>(kWaitSeconds)) + " seconds");
      open_.reset();
    }
    HideOverlay();
  }
}

// The number is compared so that a late call for an older video cannot stop the wait of a newer
// request.
void AdAdmin::Showing(uint64_t request) {
  if (open_ && open_->id == request)
    waiting_ = false;
}

void AdAdmin::changeflag() {
  flag = false;
}

void AdAdmin::ShowPlacement(std::string_view placement) {
  PlacementName = std::string(placement);
  ShowAdBtn();
}

// The two early exits, offline and videos switched off, come before any state is touched, so an
// earlier open request stays as it was.
void AdAdmin::ShowAdBtn() {
  const ScenePanels panels = CurrentPanels();
  if (platform::CurrentNetworkReachability() == platform::NetworkReachability::NotReachable) {
    Show(panels.network, true);
    return;
  }
  const Infos* infos = Infos::Instance();
  if (infos == nullptr || !infos->showVideo) {
    Show(panels.comingSoon, true);
    return;
  }
  // Kept in a member because HideOverlay runs later, from callbacks, and must close the same panel
  // that was opened here.
  LoadingPanel = panels.loading;
  Show(LoadingPanel, true);
  AgencyNum = 0;
  // The level pays the level's bonus; every other placement pays through the menu.
  platform::ObjectId target = panels.owner;
  // "extraReward" is bound to the level itself. With no level the target is an empty id, and Grant
  // checks the target before paying.
  if (PlacementName == "extraReward") {
    LevelHandler* level = LevelHandler::instance();
    target = level != nullptr ? level->id() : platform::ObjectId{};
  }
  // Replaces a request that is still open. If number 1 is waiting and the player asks again,
  // number 2 becomes the open one, and a fill or reward for 1 no longer matches. The placement is
  // copied, so changing PlacementName afterwards does not alter what is paid.
  open_ = Request{++serial_, PlacementName, target};
  waiting_ = true;
  // The deadline must be set before the call below, which can finish the request at once and clear
  // waiting_. Set afterwards, it would restart a wait for something already over.
  waitUntil_ = Now() + kWaitSeconds;
  SetAgencyAndShow();
}

void AdAdmin::SetAgencyAndShow() {
  if (!open_)
    return;
  // Test mode pays the open request directly, without asking the handler for a video. The checks
  // in Grant still apply.
  if (adTest) {
    SetResult();
    return;
  }
  // Looked up on the router's own object, so both components have to be on the same one.
  RewardedAdHandler* handler = gameObject().GetComponent<RewardedAdHandler>();
  if (handler == nullptr) {
    platform::LogError("AdAdmin: no RewardedAdHandler on its object; no video can be requested");
    HideOverlay();
    open_.reset();
    return;
  }
  handler->Request(open_->placement, open_->id);
}

// Asks again under the same request number. With two entries in Agency, the first call moves from
// 0 to 1 and retries; the second reaches 2, returns to 0 and closes the overlay.
void AdAdmin::ShowNextAgency() {
  AgencyNum += 1;
  if (AgencyNum >= static_cast<int32_t>(Agency.size())) {
    AgencyNum = 0;
    HideOverlay();
    return;
  }
  SetAgencyAndShow();
}

// Asked before a video is shown. Rewarded does not use it, because a click or the closing of the
// video has already hidden the overlay by the time a reward may arrive.
bool AdAdmin::Awaits(uint64_t request) const {
  return open_ && open_->id == request && menu_ui::Shown(LoadingPanel);
}

// A number that does not match changes nothing, so the end of an old video leaves a newer request
// open.
void AdAdmin::EndRequest(uint64_t request) {
  if (open_ && open_->id == request) {
    open_.reset();
    waiting_ = false;
  }
}

void AdAdmin::HideOverlay() {
  Show(LoadingPanel, false);
}

void AdAdmin::SetResult() {
  if (!open_) {
    platform::LogWarning("AdAdmin: a reward arrived with no video requested; nothing granted");
    return;
  }
  // Copied and cleared before Grant runs, so a repeated signal finds nothing open. A reward that
  // Grant refuses is therefore used up, not kept for later.
  const Request request = *open_;
  open_.reset();
  waiting_ = false;
  Grant(request);
}

// Checks the number first, since SetResult pays whatever request is open without asking which
// video earned it.
void AdAdmin::Rewarded(uint64_t request) {
  if (!open_ || open_->id != request) {
    platform::LogWarning(
        "AdAdmin: a reward arrived for a video that is no longer awaited; "
        "nothing granted");
    return;
  }
  SetResult();
}

// The request holds an id instead of a pointer, so a destroyed screen resolves to null.
bool AdAdmin::TargetAlive(const Request& request) const {
  return platform::ResolveObject(request.target) != nullptr;
}

// The refusals come first and return before `flag` is set, so a refused reward does not start the
// guard.
void AdAdmin::Grant(const Request& request) {
  if (flag) {
    platform::LogInfo("AdAdmin: a second reward within 2 seconds is ignored");
    return;
  }
  if (!TargetAlive(request)) {
    platform::LogWarning("AdAdmin: the screen that asked for \"" + request.placement +
                         "\" is gone; the reward is dropped");
    return;
  }
  if (request.placement == "shopCash" || request.placement == "shopGold") {
    const bool cash = request.placement == "shopCash";
    // Reading first clears a cooldown that has run out, so this payout starts a new one.
    const AdCooldown::Reading cooldown = AdCooldown::Read(platform::DateTime::Now());
    // Refuses only when the cooldown is running and this kind has its own mark. With cash already
    // paid, the mark for gold may still be unset, and gold then passes.
    if (cooldown.phase == AdCooldown::Phase::Running &&
        PlayerPrefs::HasKey(cash ? PrefsKeys::CashAd : PrefsKeys::GoldAd)) {
      platform::LogWarning("AdAdmin: the free " + std::string(cash ? "cash" : "gold") +
                           " video was already paid in this cooldown; nothing granted");
      return;
    }
  }
  // The guard's end is set before anything is granted, so a grant that stops half-way never
  // leaves every later reward blocked.
  flag = true;
  guardUntil_ = Now() + kGuardSeconds;
  AgencyNum = 0;

  const std::string& p = request.placement;
  Infos* infos = Infos::Instance();
  GameManager* manager = GameManager::instance();
  MainMenu* menu = MainMenu::instance();
  if (p == "extraReward") {
    if (LevelHandler* level = LevelHandler::instance())
      level->ExtraRewardVideo();
  } else if (p == "energyCharge") {
    // Energy of 3 becomes 5. The energy panel closes only once the total reaches the maximum;
    // below that it stays open for another video.
    if (infos != nullptr) {
      infos->energy += kEnergyCharge;
      if (menu != nullptr) {
        menu->SetCurrency();
        if (infos->energy >= EnergyRules::kMaxEnergy)
          Show(menu->energyPanel, false);
      }
    }
  } else if (p == "shopCash" || p == "shopGold") {
    const bool cash = p == "shopCash";
    const std::string_view watched = cash ? PrefsKeys::CashAd : PrefsKeys::GoldAd;
    const platform::DateTime now = platform::DateTime::Now();
    if (manager != nullptr) {
      if (cash)
        manager->AddCash(kShopCash);
      else
        manager->AddGold(kShopGold);
    }
    if (menu != nullptr)
      menu->SetCurrency();
    AdCooldown::Start(now);
    // Sets the mark that the check above looks for while the cooldown runs.
    PlayerPrefs::SetInt(watched, 1);
  } else if (p == "dailyReward") {
    if (DailyRewardClaim* daily = GameServices::Current().dailyReward)
      daily->done();
    else
      platform::LogWarning(
          "AdAdmin: no daily-reward panel in this scene; \"dailyReward\" pays nothing");
  }
  // Placed after the payout, so refused rewards report no revenue.
  if (AttributionService* attribution = GameServices::Current().attribution) {
    const int32_t ecpm = infos != nullptr ? infos->ecpm : 0;
    attribution->TrackRevenue(revenueToken, static_cast<double>(ecpm / 1000), "0");
  }
}

void RegisterAdsComponents() {
  // The strings are the names the fields are registered under. Run-time state such as `flag` and
  // AgencyNum is left out and starts from its defaults.
  auto& registry = platform::ComponentRegistry::Instance();
  registry.Register<AdAdmin>("AdAdmin")
      .Field("PlacementName", &AdAdmin::PlacementName)
      .Field("Agency", &AdAdmin::Agency)
      .Field("LoadingPanel", &AdAdmin::LoadingPanel)
      .Field("adTest", &AdAdmin::adTest)
      .Field("revenueToken", &AdAdmin::revenueToken);
  registry.Register<RewardedAdHandler>("RewardedAdHandler")
      .Field("extraReward", &RewardedAdHandler::extraReward)
      .Field("offerGold", &RewardedAdHandler::offerGold)
      .Field("offerCash", &RewardedAdHandler::offerCash)
      .Field("dailyReward", &RewardedAdHandler::dailyReward)
      .Field("shopCash", &RewardedAdHandler::shopCash)
      .Field("shopGold", &RewardedAdHandler::shopGold)
      .Field("energyCharge", &RewardedAdHandler::energyCharge)
      .Field("requestToken", &RewardedAdHandler::requestToken)
      .Field("closeToken", &RewardedAdHandler::closeToken);
}

}  // namespace kestrel
