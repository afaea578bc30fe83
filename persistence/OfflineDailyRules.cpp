// The offline daily-reward rules and the adoption of the server's time: part of
// OfflineSaveSystem, kept apart from the file handling.
#include <algorithm>

#include "persistence/OfflineSaveSystem.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::DateTime;
using platform::DateTimeKind;
using platform::PlayerPrefs;

namespace {

// 24 * 60 * 60 seconds at 10,000,000 ticks of 100 nanoseconds each.
constexpr int64_t kTicksPerDay = 864'000'000'000;

// Midnight of the current day by the trusted clock rather than the device's own, so day
// differences come out whole.
DateTime Today() {
  return OfflineSaveSystem::GetTrustedLocalNow().Date();
}

void FlushPreferences() {
  if (platform::Status s = PlayerPrefs::Save(); !s)
    platform::LogWarning("Preferences not saved: " + s.error().message);
}

}  // namespace

// The stored dates are compared as text and parsed back with this same pattern, so both uses must
// change together.
std::string OfflineSaveSystem::GetDailyRewardDate(DateTime t) {
  return t.Format("yyyy-MM-dd");
}

// Brings streak, cool-down flag and cool-down end into line with the last claim date. The display
// and claim checks call it first because the stored flag may be from an earlier day.
void OfflineSaveSystem::NormalizeDailyRewardState(int rewardCount) {
  Infos* infos = Infos::Instance();
  if (infos == nullptr)
    return;
  // With 7 rewards a streak of 9 becomes 6. The count is tested first because std::clamp needs its
  // lower bound not to exceed the upper one.
  infos->streak = rewardCount > 0 ? std::clamp(infos->streak, 0, rewardCount - 1) : 0;

  const std::string claimedText = PlayerPrefs::GetString(PrefsKeys::DailyRewardLastClaimedDate);
  std::optional<DateTime> claimDay =
      DateTime::ParseExact(claimedText, "yyyy-MM-dd", DateTimeKind::Local);
  if (!claimDay) {
    // With no readable claim date and no usable cool-down end there is nothing to rebuild a claim
    // from, so the reward is open and the streak stays.
    if (!infos->dailyrewardCoolDwon || infos->nextDailyTTL == DateTime::MinValue()) {
      infos->dailyrewardCoolDwon = false;
      return;
    }
    // The cool-down ends at the midnight after the claim, so the claim was the day before.
    claimDay = infos->nextDailyTTL.Date().AddDays(-1);
    PlayerPrefs::SetString(PrefsKeys::DailyRewardLastClaimedDate, GetDailyRewardDate(*claimDay));
    FlushPreferences();
  }

  const DateTime today = Today();
  const int64_t days = (today.Ticks() - claimDay->Date().Ticks()) / kTicksPerDay;
  // Claimed today, or on a day the clock now places in the future: the reward stays closed until
  // the next midnight.
  if (days <= 0) {
    infos->dailyrewardCoolDwon = true;
    infos->nextDailyTTL = today.AddDays(1);
    return;
  }
  infos->dailyrewardCoolDwon = false;
  // A claim on the 3rd keeps its streak on the 4th; from the 5th on a day was missed and the
  // series restarts at 0.
  if (days != 1)
    infos->streak = 0;
}

// True at most once a day, and only after a game was completed that day and while no cool-down
// runs. A true result also records the showing, so do not call it merely to ask.
bool OfflineSaveSystem::TryPrepareDailyRewardForDisplay(int rewardCount) {
  Infos* infos = Infos::Instance();
  if (rewardCount <= 0 || infos == nullptr)
    return false;
  NormalizeDailyRewardState(rewardCount);
  const std::string today = GetDailyRewardDate(Today());
  if (PlayerPrefs::GetString(PrefsKeys::DailyRewardLastPlayedDate) != today)
    return false;
  if (infos->dailyrewardCoolDwon)
    return false;
  if (PlayerPrefs::GetString(PrefsKeys::DailyRewardLastShownDate) == today)
    return false;
  PlayerPrefs::SetString(PrefsKeys::DailyRewardLastShownDate, today);
  FlushPreferences();
  infos->dailyRewardShowed = true;
  SaveProgressIfReady(GameServices::Current().backend);
  return true;
}

// Not a pure query: normalizing can reset the streak and write a rebuilt claim date.
bool OfflineSaveSystem::CanClaimDailyReward(int rewardCount) {
  Infos* infos = Infos::Instance();
  if (rewardCount <= 0 || infos == nullptr)
    return false;
  NormalizeDailyRewardState(rewardCount);
  if (infos->dailyrewardCoolDwon)
    return false;
  return infos->streak >= 0 && infos->streak < rewardCount;
}

// Eligibility is not checked here, so call CanClaimDailyReward first; a second call on the same
// day would advance the streak again.
void OfflineSaveSystem::CompleteDailyRewardClaim(int rewardCount, BackendClient* netHandler) {
  Infos* infos = Infos::Instance();
  if (rewardCount <= 0 || infos == nullptr)
    return;
  const DateTime today = Today();
  PlayerPrefs::SetString(PrefsKeys::DailyRewardLastClaimedDate, GetDailyRewardDate(today));
  infos->dailyrewardCoolDwon = true;
  // The stored streak is clamped into the series first, so the modulo never sees a negative.
  const int streak = std::clamp(infos->streak, 0, rewardCount - 1);
  // Wraps at the end of the series: with 7 rewards, 2 becomes 3 and 6 becomes 0.
  infos->streak = (streak + 1) % rewardCount;
  infos->nextDailyTTL = today.AddDays(1);
  FlushPreferences();
  SaveProgressIfReady(netHandler);
}

// Writes the date that TryPrepareDailyRewardForDisplay requires to be today.
void OfflineSaveSystem::MarkGameCompletedForDailyReward(BackendClient* netHandler) {
  PlayerPrefs::SetString(PrefsKeys::DailyRewardLastPlayedDate, GetDailyRewardDate(Today()));
  FlushPreferences();
  SaveProgressIfReady(netHandler);
}

void OfflineSaveSystem::SetTrustedServerTime(DateTime serverTime, BackendClient* netHandler) {
  // The clock must be reset before it is read below, or infos->now would keep the time from before
  // the server's answer.
  ResetTrustedClock(NormalizeUtc(serverTime));
  if (Infos* infos = Infos::Instance())
    infos->now = GetTrustedLocalNow();
  SaveProgressIfReady(netHandler);
}

// Refreshes the time from the clock as it stands, without resetting it or saving.
void OfflineSaveSystem::RefreshTrustedNowWithoutServer() {
  if (Infos* infos = Infos::Instance())
    infos->now = GetTrustedLocalNow();
}

}  // namespace kestrel
