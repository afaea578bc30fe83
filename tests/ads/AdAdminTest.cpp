/*
 * Follows rewarded videos from the request to the payout, with a scripted ad network in place of a
 * real one and recorded service calls. OpenWithAds builds the menu and the ad components,
 * ShowPlacement makes the request, and the test then plays the network's part with Fill, Reward,
 * Close or FailShow. Outcomes are read from the balances in `infos`, the visible panels, the
 * stored preferences and the attribution lines. Two clocks matter: RunSeconds moves game time,
 * which the wait and the guard use, while `clock` is the date that the shop cooldown uses.
 */
#include "ads/AdAdmin.h"

#include <gtest/gtest.h>

#include "ads/RewardedAdHandler.h"
#include "combat/LevelHandler.h"
#include "menus/MenuUi.h"
#include "menus/Shop.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/ScriptedAdMediation.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::AdCompletion;
using platform::DateTime;
using platform::DateTimeKind;
using platform::PlayerPrefs;

constexpr const char* kShopCashZone = "0123456789abcdef01234567";

class AdAdminTest : public MenuFixture {
 protected:
  void OpenWithAds(const std::function<void()>& before = {}) {
    Open([&] {
      infos->showVideo = true;
      infos->ecpm = 2500;
      // Runs after the defaults so that a test can override them, as the revenue test does with an
      // ecpm of 999.
      if (before)
        before();
    });
    platform::GameObject* go = platform::CreateObject("AdAdmin");
    admin = go->AddComponent<AdAdmin>();
    handler = go->AddComponent<RewardedAdHandler>();
    handler->shopCash = kShopCashZone;
    handler->shopGold = "fedcba9876543210fedcba98";
    handler->energyCharge = "00000000000000000000000e";
    runtime.RunFrame();
    // Drops the lines recorded while opening, so counts such as Revenues() start from zero.
    services.Clear();
  }
  // A whole watched video: request, fill, reward, close.
  void Watch(std::string_view placement) {
    // No frame runs between these steps, so the seconds a test waits between two calls of Watch
    // are the game time between their payouts.
    admin->ShowPlacement(placement);
    ads.Fill();
    ads.Reward();
    ads.Close(AdCompletion::Completed);
  }
  // The 2 is the default ecpm of 2500 in whole thousands. A test that sets another ecpm has to
  // look for another line.
  int Revenues() const { return services.Count("Attribution.TrackRevenue(vdrev,2,0)"); }

  platform::ScriptedAdMediation ads;
  // Declared after `ads` because it refers to it: members are destroyed in reverse order, so the
  // installation ends before the mediation does.
  platform::ScopedAdMediation installed{ads};
  // Null until OpenWithAds has run. The looping tests rely on this to open the menu in their first
  // round only.
  AdAdmin* admin = nullptr;
  RewardedAdHandler* handler = nullptr;
};

TEST_F(AdAdminTest, AWatchedVideoGoesThroughItsZoneAndPaysItsBonus) {
  OpenWithAds([&] { infos->cash = 500; });
  admin->ShowPlacement("shopCash");
  EXPECT_TRUE(Shown(menu->loadingPanel));
  ASSERT_EQ(ads.requests.size(), 1u);
  EXPECT_EQ(ads.requests[0].zone, kShopCashZone);
  EXPECT_EQ(handler->Unit_Code, kShopCashZone);
  EXPECT_TRUE(services.Contains("Attribution.TrackEvent(vdreq)"));
  ads.Fill();
  ASSERT_EQ(ads.shows.size(), 1u);
  EXPECT_EQ(ads.shows[0].adId, "ad-1");
  ads.Impression();
  ads.Reward();
  // The reward signal itself pays, 500 + 1000, before the video is closed. Closing only hides the
  // overlay and reports the closing event.
  EXPECT_EQ(infos->cash, 1500);
  EXPECT_EQ(PlayerPrefs::GetInt("CashAd", 0), 1);
  EXPECT_EQ(Revenues(), 1);
  ads.Close(AdCompletion::Completed);
  EXPECT_FALSE(Shown(menu->loadingPanel));
  EXPECT_TRUE(services.Contains("Attribution.TrackEvent(vdcls)"));
}

struct BonusCase {
  const char* name;
  const char* placement;
  int32_t energy;
  int32_t energyAfter;
  int32_t cashAfter;  // from 100
  int32_t goldAfter;  // from 100
  bool energyPanelAfter;
};

class Bonuses : public AdAdminTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonuses, EachPlacementPaysItsOwn) {
  const BonusCase& c = GetParam();
  OpenWithAds([&] {
    infos->energy = c.energy;
    infos->cash = 100;
    infos->gold = 100;
  });
  // Opened before the video so that the case can tell whether the grant closes the panel or leaves
  // it open.
  menu->OpenEnergy();
  Watch(c.placement);
  EXPECT_EQ(infos->energy, c.energyAfter);
  EXPECT_EQ(infos->cash, c.cashAfter);
  EXPECT_EQ(infos->gold, c.goldAfter);
  EXPECT_EQ(Shown(menu->energyPanel), c.energyPanelAfter);
  EXPECT_EQ(Revenues(), 1) << "every grant reports its revenue";
}

// Cash and gold start at 100, so ShopCash adds 1000 and ShopGold adds 40. The charge adds 2
// energy: going from 9 to 11 closes the panel, going from 7 to 9 leaves it open. OfferGold changes
// no balance here, yet its revenue is still reported.
INSTANTIATE_TEST_SUITE_P(
    Ads, Bonuses,
    ::testing::Values(BonusCase{"EnergyFromNine", "energyCharge", 9, 11, 100, 100, false},
                      BonusCase{"EnergyFromSeven", "energyCharge", 7, 9, 100, 100, true},
                      BonusCase{"ShopCash", "shopCash", 5, 5, 1100, 100, true},
                      BonusCase{"ShopGold", "shopGold", 5, 5, 100, 140, true},
                      BonusCase{"OfferGold", "offerGold", 5, 5, 100, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Half is taken in whole numbers: 7 gains 3 and becomes 10, while 1 gains 0 and stays 1.
TEST_F(AdAdminTest, ExtraRewardRaisesTheLevelRewardByHalfRoundedDown) {
  for (const auto& [before, after] : {std::pair{7, 10}, std::pair{1, 1}}) {
    SCOPED_TRACE(before);
    if (admin == nullptr)
      OpenWithAds();
    platform::GameObject* go = platform::CreateObject("Level");
    LevelHandler* level = go->AddComponent<LevelHandler>();
    level->reward = before;
    Watch("extraReward");
    EXPECT_EQ(level->reward, after);
    // Removes this round's level so that the next round's reward goes to its own.
    platform::Destroy(go);
    runtime.RunSeconds(2.5f);  // past the guard
  }
}

TEST_F(AdAdminTest, DailyRewardClaimsThroughThePanel) {
  struct Claims : DailyRewardClaim {
    void done() override { ++count; }
    int count = 0;
  } claims;
  // Declared after `claims`, so the entry is released before the object it points to goes away.
  ScopedService<DailyRewardClaim> entry(&GameServices::Current().dailyReward, &claims);
  OpenWithAds();
  Watch("dailyReward");
  EXPECT_EQ(claims.count, 1);
}

// 999 holds no whole thousand, so the amount is 0, but the revenue line is still sent.
TEST_F(AdAdminTest, RevenueIsTheEcpmInWholeThousands) {
  OpenWithAds([&] { infos->ecpm = 999; });
  Watch("offerCash");
  EXPECT_TRUE(services.Contains("Attribution.TrackRevenue(vdrev,0,0)"));
}

TEST_F(AdAdminTest, GuardIgnoresASecondGrantWithinTwoSeconds) {
  for (const auto& [wait, paid] : {std::pair{1.9f, false}, std::pair{2.1f, true}}) {
    SCOPED_TRACE(wait);
    if (admin == nullptr)
      OpenWithAds();
    // Gets past the guard left by the previous round; otherwise the first payout below would be
    // ignored in the second round.
    runtime.RunSeconds(2.5f);
    infos->energy = 0;
    Watch("energyCharge");
    ASSERT_EQ(infos->energy, 2);
    runtime.RunSeconds(wait);
    Watch("energyCharge");
    // From 2 energy, a second video after 1.9 seconds leaves 2, and one after 2.1 seconds makes it
    // 4.
    EXPECT_EQ(infos->energy, paid ? 4 : 2);
  }
}

TEST_F(AdAdminTest, ShopCooldownIsKeptByTheGrant) {
  OpenWithAds([&] {
    clock.Set(DateTime(2025, 3, 1, 18, 4, 5, DateTimeKind::Utc));
    infos->cash = 0;
    infos->gold = 0;
  });
  Watch("shopCash");
  EXPECT_EQ(infos->cash, 1000);
  // The stored value is the end of the cooldown, six hours after the payout: 18:04:05 on 1 March
  // gives 00:04:05 on 2 March, written month first.
  EXPECT_EQ(PlayerPrefs::GetString("LastAdtime"), "03/02/2025 00:04:05");

  // The gold video shares the cooldown the cash video started.
  runtime.RunSeconds(2.5f);
  clock.Advance(platform::TimeSpan::FromHours(1));
  Watch("shopGold");
  EXPECT_EQ(infos->gold, 40);
  // The gold video was paid an hour into the cooldown and did not push its end back.
  EXPECT_EQ(PlayerPrefs::GetString("LastAdtime"), "03/02/2025 00:04:05");

  // A second cash reward inside the cooldown pays nothing, whatever the buttons showed, and
  // does not hold up the next reward.
  runtime.RunSeconds(2.5f);
  Watch("shopCash");
  EXPECT_EQ(infos->cash, 1000);
  infos->energy = 0;
  Watch("energyCharge");
  EXPECT_EQ(infos->energy, 2);

  // Once the stored time has passed, a payout starts a fresh cooldown.
  clock.Advance(platform::TimeSpan::FromHours(6));
  runtime.RunSeconds(2.5f);
  Watch("shopCash");
  EXPECT_EQ(infos->cash, 2000);
  // The clock went from 18:04:05 by 1 and then 6 hours to 01:04:05 on 2 March, past the stored
  // 00:04:05. The new end is six hours later. The seconds stay at 05 because RunSeconds does not
  // move this clock.
  EXPECT_EQ(PlayerPrefs::GetString("LastAdtime"), "03/02/2025 07:04:05");
}

TEST_F(AdAdminTest, TheWaitEndsAfterTenSecondsAndALaterFillIsNotShown) {
  OpenWithAds([&] { infos->cash = 0; });
  admin->ShowPlacement("shopCash");
  // The two checks lie on either side of the ten-second limit, at 9.5 and 10.5 seconds.
  runtime.RunSeconds(9.5f);
  EXPECT_TRUE(Shown(menu->loadingPanel));
  runtime.RunSeconds(1.0f);
  EXPECT_FALSE(Shown(menu->loadingPanel)) << "a request that never fills does not block the menu";
  ads.Fill();
  EXPECT_TRUE(ads.shows.empty());
  EXPECT_EQ(infos->cash, 0);
}

// The ten seconds limit the wait for a fill, not the video. Here the fill comes after 1 second and
// the reward 30 seconds later, and it still pays.
TEST_F(AdAdminTest, AVideoLongerThanTheWaitStillPays) {
  OpenWithAds([&] { infos->cash = 0; });
  admin->ShowPlacement("shopCash");
  runtime.RunSeconds(1.0f);
  ads.Fill();
  runtime.RunSeconds(30.0f);
  ads.Reward();
  EXPECT_EQ(infos->cash, 1000);
}

TEST_F(AdAdminTest, ARewardBelongsToItsOwnRequest) {
  OpenWithAds([&] {
    infos->cash = 0;
    infos->gold = 0;
  });
  admin->ShowPlacement("shopCash");
  ads.Fill();
  admin->ShowPlacement("shopGold");  // a newer request replaces the first
  ads.Reward();                      // the cash video's signal
  EXPECT_EQ(infos->cash, 0);
  EXPECT_EQ(infos->gold, 0);
  ads.Fill(0);  // and a late second fill of the first request
  EXPECT_EQ(ads.shows.size(), 1u);
  // The argument is the request's position in `ads.requests`. Request 1, the gold one, is the
  // current one, so its fill is shown and its reward paid.
  ads.Fill(1);
  ads.Reward();
  EXPECT_EQ(infos->gold, 40);
  EXPECT_EQ(infos->cash, 0);
}

TEST_F(AdAdminTest, SkippedOrFailedVideosPayNothingAndHideTheOverlay) {
  OpenWithAds([&] { infos->cash = 0; });
  admin->ShowPlacement("shopCash");
  ads.Fill();
  ads.Close(AdCompletion::Skipped);
  ads.Reward();  // a stray signal after the skip
  EXPECT_FALSE(Shown(menu->loadingPanel));

  admin->ShowPlacement("shopCash");
  ads.Fill();
  ads.FailShow("no video");
  EXPECT_FALSE(Shown(menu->loadingPanel));
  EXPECT_EQ(infos->cash, 0);
  // The closing event is sent for the skipped video and for the one that failed to show.
  EXPECT_EQ(services.Count("Attribution.TrackEvent(vdcls)"), 2);
  EXPECT_EQ(Revenues(), 0);
}

TEST_F(AdAdminTest, ARewardForAMenuThatIsGoneIsDropped) {
  OpenWithAds([&] { infos->cash = 0; });
  admin->ShowPlacement("shopCash");
  ads.Fill();
  // The menu goes away between fill and reward. Revenue is tied to the grant, so neither is made.
  platform::Destroy(menuObject);
  ads.Reward();
  EXPECT_EQ(infos->cash, 0);
  EXPECT_EQ(Revenues(), 0);
}

TEST_F(AdAdminTest, OfflineOrSwitchedOffNoRequestIsMade) {
  OpenWithAds();
  {
    platform::ScopedNetworkReachability offline(platform::NetworkReachability::NotReachable);
    admin->ShowPlacement("energyCharge");
    EXPECT_TRUE(Shown(menu->networkPanel));
  }
  // The network is reachable again here, so the switch alone has to stop this request. The check
  // on `ads.requests` below covers both attempts.
  infos->showVideo = false;
  admin->ShowPlacement("energyCharge");
  EXPECT_TRUE(Shown(menu->videoComingSoon));
  EXPECT_TRUE(ads.requests.empty());
  EXPECT_FALSE(Shown(menu->loadingPanel));
}

TEST_F(AdAdminTest, ShopButtonsRequestTheirPlacements) {
  OpenWithAds([&] {
    infos->cash = 0;
    infos->gold = 0;
  });
  menu->OpenTab(MainMenu::kShopTab);
  runtime.RunFrame();
  Shop* shop = Shop::instance();
  ASSERT_NE(shop, nullptr);
  {
    platform::ScopedNetworkReachability offline(platform::NetworkReachability::NotReachable);
    ASSERT_TRUE(menu_ui::Click(shop->goldVideoBtn));
    EXPECT_TRUE(ads.requests.empty());
    EXPECT_TRUE(Shown(menu->networkPanel));
  }
  ASSERT_TRUE(menu_ui::Click(shop->goldVideoBtn));  // id 100
  ads.Fill();
  ads.Reward();
  EXPECT_EQ(infos->gold, 40);
  // Without this wait the guard from the gold payout would swallow the cash reward.
  runtime.RunSeconds(2.5f);
  ASSERT_TRUE(menu_ui::Click(shop->cashVideoBtn));  // id 101
  ads.Fill();
  ads.Reward();
  EXPECT_EQ(infos->cash, 1000);
  // The offline click left no request behind, so the cash request is at index 1.
  ASSERT_EQ(ads.requests.size(), 2u);
  EXPECT_EQ(ads.requests[1].zone, kShopCashZone);
}

TEST_F(AdAdminTest, EnergyVideoButtonRequestsTheCharge) {
  OpenWithAds([&] { infos->energy = 9; });
  menu->OpenEnergy();
  ASSERT_TRUE(menu_ui::Click(menu->energyVideoBtn));
  ads.Fill();
  ads.Reward();
  EXPECT_EQ(infos->energy, 11);
  EXPECT_FALSE(Shown(menu->energyPanel));
}

// With `adTest` set, ShowPlacement pays before it returns and the network is never asked.
TEST_F(AdAdminTest, AdTestGrantsAtOnce) {
  OpenWithAds([&] { infos->gold = 0; });
  admin->adTest = true;
  admin->ShowPlacement("shopGold");
  EXPECT_EQ(infos->gold, 40);
  EXPECT_TRUE(ads.requests.empty());
}

}  // namespace
}  // namespace kestrel::testing
