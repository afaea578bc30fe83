#include "menus/DailyReward.h"

#include <gtest/gtest.h>

#include <numeric>

#include "menus/ChestRoom.h"
#include "menus/MenuUi.h"
#include "menus/RewardSystem.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/Clock.h"
#include "platform/base/LocalNotifications.h"
#include "platform/present/AudioOutput.h"
#include "state/PrefsKeys.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::DateTime;
using platform::PlayerPrefs;

// The menu with a seven-day series from the backend and a trusted clock that moves only when
// the test says so (the device clock of the fixture reads 2026-05-01 12:00 UTC).
class DailyRewardTest : public MenuFixture {
 protected:
  DailyRewardTest() {
    OfflineSaveSystem::ResetProcessState();
    OfflineSaveSystem::ResetTrustedClock(
        DateTime(2026, 5, 1, 12, 0, 0, platform::DateTimeKind::Utc));
    services.streak = {{1, 100, 0}, {2, 0, 500}, {3, 12000, 0}, {4, 300, 0},
                       {5, 0, 800}, {6, 400, 0}, {7, 0, 0}};
  }
  ~DailyRewardTest() override { OfflineSaveSystem::ResetProcessState(); }

  DailyReward* Panel() {
    platform::GameObject* go = menu->dailyRewardPanel.Get();
    return go != nullptr ? go->GetComponent<DailyReward>() : nullptr;
  }
  RewardsList& Slot(int i) { return *Panel()->rewards[static_cast<size_t>(i)].Get(); }
  void OpenByHand() {
    menu->OpenDailyRewardPanel();
    runtime.RunFrame();
  }
  // Claimed yesterday (trusted day), so today's claim is open and the streak continues.
  void ClaimedYesterday(int streak) {
    infos->streak = streak;
    infos->dailyrewardCoolDwon = true;
    PlayerPrefs::SetString(PrefsKeys::DailyRewardLastClaimedDate, "2026-04-30");
  }
  void RunSeconds(float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) runtime.RunFrame();
  }
  std::string SlotState(int i) {
    RewardsList& s = Slot(i);
    return std::string(Shown(s.deactive) ? "passed" : "") + (Shown(s.claim) ? "claim" : "");
  }

  int Reminders() const { return device.sentCount; }

  platform::ScopedMonotonicClock mono{1000.0};
  platform::RecordingNotifications device;
  platform::ScopedLocalNotifications install{&device};
};

TEST_F(DailyRewardTest, SlotsFollowStreakAndCooldown) {
  struct Case {
    int streak;
    bool cooldown;
    std::vector<std::string> slots;
    bool chest;
  };
  // The last day first, so that a chest left open from it would show on the days after.
  const std::vector<Case> cases = {
      {6, false, {"passed", "passed", "passed", "passed", "passed", "passed", "claim"}, true},
      {3, false, {"passed", "passed", "passed", "claim", "", "", ""}, false},
      {3, true, {"passed", "passed", "passed", "", "", "", ""}, false},
      {6, true, {"passed", "passed", "passed", "passed", "passed", "passed", ""}, false},
  };

  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "streak " << c.streak << " cooldown " << c.cooldown);
    menu->dailyRewardPanel.Get()->SetActive(false);
    if (c.cooldown) {
      infos->streak = c.streak;
      infos->dailyrewardCoolDwon = true;
      PlayerPrefs::SetString(PrefsKeys::DailyRewardLastClaimedDate, "2026-05-01");
    } else {
      ClaimedYesterday(c.streak);
    }
    OpenByHand();
    ASSERT_TRUE(Shown(menu->dailyRewardPanel));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(SlotState(i), c.slots[static_cast<size_t>(i)]) << i;
    // The chest and its cover always say the same thing: a chest left clickable from the
    // last day's showing would pay out on any day.
    EXPECT_EQ(Shown(Panel()->chestBtn), c.chest);
    EXPECT_EQ(Shown(Panel()->DeActive), !c.chest);
  }
  EXPECT_EQ(TextOf(Slot(1).Textrewards), "500");
  EXPECT_EQ(TextOf(Slot(2).Textrewards), "12,000");
}

TEST_F(DailyRewardTest, ASeriesShorterThanThePanelHidesItAndPaysNothing) {
  Open();
  services.streak = OfflineSaveSystem::DefaultDailyRewards();
  ASSERT_LT(services.streak.size(), 7u);
  ClaimedYesterday(0);
  const int32_t gold = infos->gold, cash = infos->cash;
  OpenByHand();
  EXPECT_FALSE(Shown(menu->dailyRewardPanel));
  Panel()->done();  // as the "dailyReward" video would
  RunSeconds(3);
  EXPECT_EQ(infos->gold, gold);
  EXPECT_EQ(infos->cash, cash);
  EXPECT_EQ(infos->streak, 0);
  EXPECT_EQ(Reminders(), 0);
}

TEST_F(DailyRewardTest, ClaimPaysTheDaysCurrencyOnce) {
  Open();
  ClaimedYesterday(1);  // gold 0, cash 500
  infos->gold = 50;
  infos->cash = 1000;
  OpenByHand();
  Panel()->CollectBtn(2);  // not today's slot
  EXPECT_TRUE(Shown(menu->dailyRewardPanel));
  EXPECT_EQ(infos->cash, 1000);
  Panel()->CollectBtn(1);
  EXPECT_FALSE(Shown(menu->dailyRewardPanel));
  EXPECT_EQ(infos->cash, 1500);
  EXPECT_EQ(infos->gold, 50);
  EXPECT_EQ(infos->streak, 2);
  EXPECT_TRUE(infos->dailyrewardCoolDwon);
  EXPECT_EQ(Reminders(), 1);
  // Refused for the rest of the day: nothing more is paid and no reminder is scheduled.
  Panel()->done();
  EXPECT_EQ(infos->cash, 1500);
  EXPECT_EQ(infos->streak, 2);
  EXPECT_EQ(Reminders(), 1);
  RunSeconds(3);
  EXPECT_EQ(TextOf(menu->cashText), "1500");
}

TEST_F(DailyRewardTest, LastDayOpensASilverChestOfFiveAndRestartsTheSeries) {
  Open();
  ClaimedYesterday(6);
  const int32_t gold = infos->gold, cash = infos->cash;
  OpenByHand();
  ASSERT_TRUE(Shown(Panel()->chestBtn));
  EXPECT_TRUE(menu_ui::Click(Panel()->chestBtn));
  EXPECT_TRUE(Shown(menu->chestRoom));
  EXPECT_FALSE(Shown(menu->homeItems));
  EXPECT_FALSE(Shown(menu->dailyRewardPanel));
  ASSERT_NE(ChestRoom::OfMenu(), nullptr);
  EXPECT_EQ(ChestRoom::OfMenu()->max(), 5);
  EXPECT_EQ(TextOf(ChestRoom::OfMenu()->Counter), "0/5");
  EXPECT_EQ(infos->streak, 0);
  EXPECT_EQ(infos->gold, gold);
  EXPECT_EQ(infos->cash, cash);
}

TEST_F(DailyRewardTest, ThePanelNormalisesWhenOpenedByHandAndAfterMidnight) {
  Open();
  // A claim two days ago: the series starts again, whatever the stored streak says.
  infos->streak = 4;
  infos->dailyrewardCoolDwon = true;
  PlayerPrefs::SetString(PrefsKeys::DailyRewardLastClaimedDate, "2026-04-29");
  OpenByHand();
  EXPECT_EQ(infos->streak, 0);
  EXPECT_EQ(SlotState(0), "claim");
  Panel()->CollectBtn(0);
  // Open again late the same day: locked.
  mono.Advance(11 * 3600.0 + 59 * 60.0);
  OpenByHand();
  EXPECT_EQ(SlotState(1), "");
  // Midnight passes with the panel open: the next day's claim appears by itself.
  mono.Advance(120.0);
  RunSeconds(1.1f);
  EXPECT_EQ(SlotState(0), "passed");
  EXPECT_EQ(SlotState(1), "claim");
}

TEST_F(DailyRewardTest, TwoClaimsLeaveOneStreakReminderADayAfterTheLater) {
  Open();
  ClaimedYesterday(0);
  OpenByHand();
  Panel()->CollectBtn(0);
  // The next day, on both clocks.
  mono.Advance(86400.0);
  clock.Advance(platform::TimeSpan::FromDays(1));
  OpenByHand();
  Panel()->CollectBtn(1);
  EXPECT_EQ(infos->streak, 2);
  ASSERT_EQ(device.pending.size(), 1u);
  EXPECT_EQ(device.pending.begin()->second.fireTime, Now().AddHours(24));
}

TEST(RewardSteps, AddUpToTheAmountInAtMostNineSteps) {
  EXPECT_EQ(RewardSystem::Steps(3), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(RewardSystem::Steps(10), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_TRUE(RewardSystem::Steps(0).empty());
  EXPECT_TRUE(RewardSystem::Steps(-40).empty());
  for (int32_t amount : {1000, 12000, 7, 9, 11, 99999}) {
    const std::vector<int32_t> steps = RewardSystem::Steps(amount);
    EXPECT_EQ(steps.size(), static_cast<size_t>(std::min(amount, 9)));
    EXPECT_EQ(std::accumulate(steps.begin(), steps.end(), 0), amount) << amount;
  }
}

class RewardCounterTest : public DailyRewardTest {};

TEST_F(RewardCounterTest, GoldAndCashStartedTogetherLandOnTheirOwnCounters) {
  Open();
  infos->gold = 10;
  infos->cash = 20;
  RewardSystem* counter = RewardSystem::instance();
  ASSERT_NE(counter, nullptr);
  ASSERT_EQ(GameServices::Current().rewardCounter, counter);
  platform::AudioOutput::ClearRequests();
  manager->AddGold(300);
  manager->AddCash(4000);
  int32_t highestCash = 0;
  for (int i = 0; i < 100; ++i) {
    runtime.RunFrame();
    highestCash = std::max(highestCash, counter->Shown(RewardSystem::kCash));
    EXPECT_LE(counter->Shown(RewardSystem::kGold), 310);
  }
  EXPECT_EQ(counter->FlightsInAir(), 0);
  EXPECT_EQ(counter->Shown(RewardSystem::kGold), 310);
  EXPECT_EQ(counter->Shown(RewardSystem::kCash), 4020);
  EXPECT_EQ(highestCash, 4020);
  EXPECT_EQ(TextOf(menu->goldText), "310");
  EXPECT_EQ(TextOf(menu->cashText), "4020");
  // Every icon that lands clinks once.
  EXPECT_GT(platform::AudioOutput::CountRequests(counter->cashSound), 1);
}

TEST_F(RewardCounterTest, AnAmountAddedBeforeTheAnimationDoesNotOvershoot) {
  Open();
  infos->cash = 700;  // already holds the reward of 200, as outside the menu
  RewardSystem* counter = RewardSystem::instance();
  counter->SetGold(false);
  counter->GetCashReward(200);
  for (int i = 0; i < 100; ++i) {
    runtime.RunFrame();
    ASSERT_LE(counter->Shown(RewardSystem::kCash), 700);
  }
  EXPECT_EQ(counter->Shown(RewardSystem::kCash), 700);
}

TEST_F(RewardCounterTest, IconsInFlightAcrossASceneChangeTouchNothing) {
  Open();
  manager->AddCash(500);
  runtime.RunFrame();
  ASSERT_GT(RewardSystem::instance()->FlightsInAir(), 0);
  Reopen();
  EXPECT_NE(RewardSystem::instance(), nullptr);
  RunSeconds(2);  // the old flights would land now
  EXPECT_EQ(RewardSystem::instance()->FlightsInAir(), 0);
  platform::Destroy(menuObject);
  RunSeconds(1);
  EXPECT_EQ(GameServices::Current().rewardCounter, static_cast<RewardCounter*>(&services));
}

}  // namespace
}  // namespace kestrel::testing
