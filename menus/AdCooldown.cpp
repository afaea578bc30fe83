/*
 * Keeps the free-video cooldown as a stored end time and turns it into a phase and a countdown
 * text. Start writes the end once, and Read compares it with the given time, corrects it or
 * removes the keys.
 */
#include "menus/AdCooldown.h"

#include <cstdio>

#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::DateTime;
using platform::PlayerPrefs;
using platform::TimeSpan;

namespace {

void Clear() {
  PlayerPrefs::DeleteKey(PrefsKeys::LastAdtime);
  PlayerPrefs::DeleteKey(PrefsKeys::GoldAd);
  PlayerPrefs::DeleteKey(PrefsKeys::CashAd);
}

}  // namespace

std::string AdCooldown::Format(DateTime end) {
  return end.Format("MM/dd/yyyy HH:mm:ss");
}

void AdCooldown::Start(DateTime now) {
  if (!PlayerPrefs::HasKey(PrefsKeys::LastAdtime))
    PlayerPrefs::SetString(PrefsKeys::LastAdtime, Format(now.AddHours(kHours)));
}

AdCooldown::Reading AdCooldown::Read(DateTime now) {
  if (!PlayerPrefs::HasKey(PrefsKeys::LastAdtime))
    return {};
  const std::string stored = PlayerPrefs::GetString(PrefsKeys::LastAdtime);
  std::optional<DateTime> end = DateTime::Parse(stored);
  if (!end) {
    platform::LogWarning(
        "Free videos: \"LastAdtime\" is not a date and time; the cooldown "
        "counts as over");
    // With the keys gone, Over is returned once; the next Read finds no end time and returns None.
    Clear();
    return {Phase::Over, {}};
  }
  // Compare wall times: the stored text carries no zone.
  const DateTime wallNow = now.WithKind(platform::DateTimeKind::Unspecified);
  DateTime wallEnd = end->WithKind(platform::DateTimeKind::Unspecified);
  const DateTime latest = wallNow.AddHours(kHours);
  // At 10:00 a stored end of 18:00 becomes 16:00, so the countdown shows 06:00:00.
  if (wallEnd > latest) {
    wallEnd = latest;
    PlayerPrefs::SetString(PrefsKeys::LastAdtime, Format(wallEnd));
  }
  const TimeSpan left = wallEnd - wallNow;
  // An end passed 30 seconds ago has zero hours and minutes, so the seconds are tested too. An end
  // equal to now still runs, as 00:00:00.
  if (left.Hours() < 0 || left.Minutes() < 0 || left.Seconds() < 0) {
    Clear();
    return {Phase::Over, {}};
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", left.Hours(), left.Minutes(), left.Seconds());
  return {Phase::Running, text};
}

}  // namespace kestrel
