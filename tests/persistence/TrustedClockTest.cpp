/*
 * Checks how trusted time is kept and how the daily reward depends on it. Within a run it is a
 * base plus the seconds gained by the monotonic counter; between runs the save file carries it
 * over and only forward movement of the device clock is added. The reward tests turn it into a
 * local calendar day and compare that with the days of the last claim, game and display. State
 * lives in the process, in PlayerPrefs and in Infos, so a table that changes it must restore it
 * between rows.
 */
#include "PersistenceFixture.h"
#include "platform/base/TimeSpan.h"

namespace kestrel {
namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::PlayerPrefs;
using platform::TimeSpan;
using testing_support::PersistenceTest;

class TrustedClockTest : public PersistenceTest {
 protected:
  DateTime Utc(int y, int mo, int d, int h = 0, int mi = 0) {
    return DateTime(y, mo, d, h, mi, 0, DateTimeKind::Utc);
  }
  // The day is taken from local time, so at +03:30 it changes at 20:30 UTC.
  std::string TrustedDay() {
    return OfflineSaveSystem::GetDailyRewardDate(OfflineSaveSystem::GetTrustedLocalNow());
  }
};

TEST_F(TrustedClockTest, ConversionTable) {
  const DateTime utc = Utc(2025, 3, 1, 10, 0);
  EXPECT_EQ(OfflineSaveSystem::NormalizeUtc(utc), utc);
  EXPECT_EQ(OfflineSaveSystem::NormalizeUtc(DateTime(2025, 3, 1, 13, 30, 0, DateTimeKind::Local)),
            utc);
  // A DateTime of unspecified kind is taken as UTC already, while text without an offset in the
  // table below is taken as local, so 13:30 there becomes 10:00 UTC.
  const DateTime unspecified(2025, 3, 1, 10, 0, 0);
  EXPECT_EQ(OfflineSaveSystem::NormalizeUtc(unspecified).Kind(), DateTimeKind::Utc);
  EXPECT_EQ(OfflineSaveSystem::NormalizeUtc(unspecified), utc) << "digits kept";

  struct Case {
    const char* text;
    bool ok;
    DateTime utc;
  };
  const Case cases[] = {
      {"2025-03-01T10:00:00.0000000Z", true, utc},
      {"2025-03-01T13:30:00.0000000+03:30", true, utc},
      {"2025-03-01T13:30:00", true, utc},  // no offset: local wall time
      {"", false, DateTime::MinValue()},
      {"not a date", false, DateTime::MinValue()},
      {"2025-02-30T00:00:00Z", false, DateTime::MinValue()},
  };
  for (const Case& c : cases) {
    // Starts from a date that no row expects, so a failed parse must be seen to overwrite it with
    // MinValue.
    DateTime parsed = Utc(2000, 1, 1);
    EXPECT_EQ(OfflineSaveSystem::TryParseUtc(c.text, parsed), c.ok) << c.text;
    EXPECT_EQ(parsed, c.utc) << c.text;
  }
  EXPECT_EQ(OfflineSaveSystem::ToUtcString(DateTime::MinValue()), "");
  EXPECT_EQ(OfflineSaveSystem::ToUtcString(DateTime(2025, 3, 1, 13, 30, 0, DateTimeKind::Local)),
            "2025-03-01T10:00:00.0000000Z");
  const DateTime local = OfflineSaveSystem::ParseDate("2025-03-01T10:00:00.0000000Z", {});
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.Hour(), 13);
  EXPECT_EQ(OfflineSaveSystem::ParseDate("bad", DateTime::MinValue()), DateTime::MinValue());
}

TEST_F(TrustedClockTest, DeviceClockChangesWhileRunningDoNotMoveIt) {
  // The first reading takes the device's 10:00 as the base, with the counter at 100. After that
  // only the counter matters: 190 - 100 adds 90 seconds.
  const DateTime start = OfflineSaveSystem::GetTrustedUtcNow();
  EXPECT_EQ(start, Utc(2025, 3, 1, 10, 0));
  clock.Advance(TimeSpan::FromDays(3));
  EXPECT_EQ(OfflineSaveSystem::GetTrustedUtcNow(), start);
  clock.Advance(TimeSpan::FromDays(-10));
  EXPECT_EQ(OfflineSaveSystem::GetTrustedUtcNow(), start);
  monotonic.Advance(90);
  EXPECT_EQ(OfflineSaveSystem::GetTrustedUtcNow(), start.AddSeconds(90));
  // A counter that went backwards (a new base taken later) never makes time run back.
  OfflineSaveSystem::ResetTrustedClock(start);
  // The reset tied the base to a counter of 190, so 140 would mean -50 seconds; elapsed time is
  // held at zero instead.
  monotonic.Advance(-50);
  EXPECT_EQ(OfflineSaveSystem::GetTrustedUtcNow(), start);
}

// What counts at the next start is how far the device clock moved since the save, not what it
// reads. A day forward gives 2025-03-02 11:00 although the device then shows 10:00, and a negative
// move adds nothing.
TEST_F(TrustedClockTest, BetweenRunsItFollowsTheDeviceForwardButNeverBack) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  monotonic.Advance(3600);  // an hour played
  ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend));
  const DateTime savedTrusted = Utc(2025, 3, 1, 11, 0);
  EXPECT_EQ(ReadMain()->lastTrustedTimeUtc, savedTrusted.ToRoundTripString());

  struct Case {
    const char* what;
    TimeSpan deviceMove;  // device clock change while the game is closed
    DateTime expected;    // trusted time at the next start
  };
  // The device clock stood at 10:00 during the hour played, so it is one hour behind.
  const Case cases[] = {
      {"unchanged", TimeSpan(), savedTrusted},
      {"a day forward", TimeSpan::FromDays(1), savedTrusted.AddDays(1)},
      {"a day back", TimeSpan::FromDays(-1), savedTrusted},
  };
  for (const Case& c : cases) {
    clock.Set(Utc(2025, 3, 1, 10, 0) + c.deviceMove);
    Restart();
    monotonic.Set(5);  // a new process counts from near zero
    ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&backend)) << c.what;
    EXPECT_EQ(OfflineSaveSystem::GetTrustedUtcNow(), c.expected) << c.what;
    EXPECT_EQ(infos->now, c.expected.ToLocalTime()) << c.what;
    // Put the file back as it was for the next case.
    OfflineSaveSystem::ResetTrustedClock(savedTrusted);
    // The device clock has to be back at 10:00 before the save, because the next row's move is
    // measured from the device time at that save.
    clock.Set(Utc(2025, 3, 1, 10, 0));
    ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend));
  }
}

TEST_F(TrustedClockTest, ServerTimeCorrectsIt) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  clock.Advance(TimeSpan::FromDays(1));
  Restart();
  ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&backend));
  EXPECT_EQ(TrustedDay(), "2025-03-02");
  backend.Clear();
  // Server time replaces the base even when it is earlier, unlike a device clock set back:
  // 2025-03-02 10:00 UTC drops to 2025-03-01 10:05, which is 13:35 local.
  OfflineSaveSystem::SetTrustedServerTime(Utc(2025, 3, 1, 10, 5), &backend);
  EXPECT_EQ(TrustedDay(), "2025-03-01");
  EXPECT_EQ(infos->now, DateTime(2025, 3, 1, 13, 35, 0, DateTimeKind::Local));
  EXPECT_EQ(ReadMain()->lastTrustedTimeUtc, "2025-03-01T10:05:00.0000000Z") << "saved at once";

  // Without a server answer, Infos.now follows the trusted clock without resetting it.
  monotonic.Advance(60);
  OfflineSaveSystem::RefreshTrustedNowWithoutServer();
  EXPECT_EQ(infos->now, DateTime(2025, 3, 1, 13, 36, 0, DateTimeKind::Local));
}

// ---- daily reward --------------------------------------------------------------------------

class DailyRewardTest : public TrustedClockTest {
 protected:
  // Moves the trusted clock to a local date in the +03:30 zone, 12:00 local.
  void SetTrustedDay(int y, int mo, int d) {
    // 08:30 UTC plus 3:30 is noon, so the UTC and local dates agree. The reset may also move time
    // back, which lets a loop return to the 10th.
    OfflineSaveSystem::ResetTrustedClock(DateTime(y, mo, d, 8, 30, 0, DateTimeKind::Utc));
  }
};

TEST_F(DailyRewardTest, StreakContinuesOnTheNextDayAndRestartsAfterAMissedDay) {
  struct Case {
    int dayAfterClaim;
    bool available;
    int streak;
  };
  // The claim on the 10th raises the streak from 1 to 2. The next day keeps 2; after 2 or 9 days
  // the reward is available again, but from 0.
  const Case cases[] = {{0, false, 2}, {1, true, 2}, {2, true, 0}, {9, true, 0}};
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    infos->streak = 1;
    infos->dailyrewardCoolDwon = false;
    SetTrustedDay(2025, 3, 10);
    ASSERT_TRUE(OfflineSaveSystem::CanClaimDailyReward(5));
    OfflineSaveSystem::CompleteDailyRewardClaim(5, &backend);
    EXPECT_EQ(PlayerPrefs::GetString("DailyRewardLastClaimedDate"), "2025-03-10");
    EXPECT_TRUE(infos->dailyrewardCoolDwon);
    // The cooldown ends at the next local midnight, not 24 hours after the claim at noon.
    EXPECT_EQ(infos->nextDailyTTL, DateTime(2025, 3, 11, DateTimeKind::Local));

    SetTrustedDay(2025, 3, 10 + c.dayAfterClaim);
    // This call is more than a query: after a missed day it resets infos->streak, so the streak is
    // read after it.
    EXPECT_EQ(OfflineSaveSystem::CanClaimDailyReward(5), c.available) << c.dayAfterClaim;
    EXPECT_EQ(infos->streak, c.streak) << c.dayAfterClaim;
  }
}

TEST_F(DailyRewardTest, LastRewardWrapsAndStreakIsClampedIntoTheSeries) {
  SetTrustedDay(2025, 3, 10);
  // The streak is a zero-based position in the series: of 5 rewards 4 is the last, and claiming it
  // wraps to 0.
  infos->streak = 4;
  ASSERT_TRUE(OfflineSaveSystem::CanClaimDailyReward(5));
  OfflineSaveSystem::CompleteDailyRewardClaim(5, &backend);
  EXPECT_EQ(infos->streak, 0);

  // The remote series became shorter than the stored streak.
  PlayerPrefs::DeleteAll();
  infos->dailyrewardCoolDwon = false;
  // With 3 rewards the positions are 0 to 2, so 7 comes down to 2 and -4 goes up to 0. An empty
  // series has nothing to claim.
  infos->streak = 7;
  EXPECT_TRUE(OfflineSaveSystem::CanClaimDailyReward(3));
  EXPECT_EQ(infos->streak, 2);
  infos->streak = -4;
  EXPECT_TRUE(OfflineSaveSystem::CanClaimDailyReward(3));
  EXPECT_EQ(infos->streak, 0);
  EXPECT_FALSE(OfflineSaveSystem::CanClaimDailyReward(0));
}

TEST_F(DailyRewardTest, PanelOpensByItselfOncePerDayAndOnlyAfterAFinishedGame) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  SetTrustedDay(2025, 3, 10);
  // Opening by itself needs a game completed today, no display yet today and a reward still
  // claimable.
  EXPECT_FALSE(OfflineSaveSystem::TryPrepareDailyRewardForDisplay(5)) << "not played today";
  EXPECT_TRUE(OfflineSaveSystem::CanClaimDailyReward(5)) << "claim by hand still possible";

  OfflineSaveSystem::MarkGameCompletedForDailyReward(&backend);
  EXPECT_EQ(PlayerPrefs::GetString("DailyRewardLastPlayedDate"), "2025-03-10");
  EXPECT_EQ(ReadMain()->dailyRewardLastPlayedDate, "2025-03-10") << "saved with the mark";
  EXPECT_TRUE(OfflineSaveSystem::TryPrepareDailyRewardForDisplay(5));
  EXPECT_TRUE(infos->dailyRewardShowed);
  EXPECT_EQ(ReadMain()->dailyRewardLastShownDate, "2025-03-10");
  EXPECT_FALSE(OfflineSaveSystem::TryPrepareDailyRewardForDisplay(5)) << "once a day";

  // Claimed: locked for today even after another game.
  OfflineSaveSystem::CompleteDailyRewardClaim(5, &backend);
  // Removes the once-a-day mark, so the refusal below can only come from the claim.
  PlayerPrefs::DeleteKey("DailyRewardLastShownDate");
  EXPECT_FALSE(OfflineSaveSystem::TryPrepareDailyRewardForDisplay(5));
  EXPECT_FALSE(OfflineSaveSystem::CanClaimDailyReward(5));

  // Next day, after a game: opens again.
  SetTrustedDay(2025, 3, 11);
  OfflineSaveSystem::MarkGameCompletedForDailyReward(&backend);
  EXPECT_TRUE(OfflineSaveSystem::TryPrepareDailyRewardForDisplay(5));
  EXPECT_EQ(infos->streak, 1);
}

TEST_F(DailyRewardTest, DamagedClaimDateIsRebuiltFromTheCooldownEnd) {
  SetTrustedDay(2025, 3, 10);
  struct Case {
    const char* stored;
    bool coolDown;
    DateTime ttl;
    bool claimable;
    const char* rebuilt;
  };
  // With the cooldown flag set, an unreadable claim date becomes the cooldown end minus one day:
  // an end on the 11th gives the 10th, which is today and locks the reward, while an end on the
  // 10th gives the 9th and leaves it open. Without the flag the text stays and counts as no claim.
  // MinValue has no day before it, so nothing is rebuilt.
  const Case cases[] = {
      {"garbage", true, DateTime(2025, 3, 11, DateTimeKind::Local), false, "2025-03-10"},
      {"", true, DateTime(2025, 3, 10, DateTimeKind::Local), true, "2025-03-09"},
      {"10/03/2025", false, DateTime(2025, 3, 11, DateTimeKind::Local), true, "10/03/2025"},
      {"", true, DateTime::MinValue(), true, ""},
  };
  for (const Case& c : cases) {
    PlayerPrefs::DeleteAll();
    if (*c.stored != '\0')
      PlayerPrefs::SetString("DailyRewardLastClaimedDate", c.stored);
    infos->dailyrewardCoolDwon = c.coolDown;
    infos->nextDailyTTL = c.ttl;
    infos->streak = 0;
    EXPECT_EQ(OfflineSaveSystem::CanClaimDailyReward(5), c.claimable) << c.stored;
    EXPECT_EQ(PlayerPrefs::GetString("DailyRewardLastClaimedDate"), c.rebuilt) << c.stored;
  }
}

TEST_F(DailyRewardTest, DeviceClockSetBackBetweenRunsDoesNotReopenTheReward) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  OfflineSaveSystem::CompleteDailyRewardClaim(5, &backend);
  ASSERT_FALSE(OfflineSaveSystem::CanClaimDailyReward(5));
  clock.Advance(TimeSpan::FromDays(-1));
  Restart();
  ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&backend));
  EXPECT_FALSE(OfflineSaveSystem::CanClaimDailyReward(5));
  clock.Advance(TimeSpan::FromDays(2));  // one real day after the claim
  Restart();
  ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&backend));
  EXPECT_TRUE(OfflineSaveSystem::CanClaimDailyReward(5));
  // The moves add up to -1 + 2 = 1 day past the claim, so the streak holds. Counting the last jump
  // as two days would look like a missed day and give 0.
  EXPECT_EQ(infos->streak, 1);
}

}  // namespace
}  // namespace kestrel
