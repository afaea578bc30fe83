#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every key the game keeps in the preferences store, letter for letter as stored (existing
// installs hold these names, misspellings included). Player-state keys first, with their
// defaults; then the keys owned by other subsystems, grouped by owner.
namespace kestrel::PrefsKeys {

// ---- Player state --------------------------------------------------------------------------
// int: highest level number completed; 0 = none.
inline constexpr std::string_view Level = "Level";
// int: gun levels. Small starts at 1; medium and large at 0 (= not unlocked).
inline constexpr std::string_view SmallGunNum = "SmallGunNum";
inline constexpr std::string_view MediumGunNum = "MediumGunNum";
inline constexpr std::string_view LargeGunNum = "LargeGunNum";
inline constexpr int32_t kDefaultSmallGunNum = 1;
inline constexpr int32_t kDefaultMediumGunNum = 0;
inline constexpr int32_t kDefaultLargeGunNum = 0;
// string: backend bearer token; never logged.
inline constexpr std::string_view Token = "Token";
// int: 1 once registered on the current backend; the token is sent only when both exist.
inline constexpr std::string_view ChangeServer = "ChangeServer";
// string: public player tag (same text as Infos::tag).
inline constexpr std::string_view Tag = "Tag";
// string: display name (same text as Infos::playername).
inline constexpr std::string_view playerName = "playerName";
// int: avatar index.
inline constexpr std::string_view avatar = "avatar";
// float 0..1: master audio volume.
inline constexpr std::string_view MasterVolume = "MasterVolume";
inline constexpr float kDefaultMasterVolume = 1.0f;
// float 0..1: aiming touch sensitivity (GameManager::touchSen).
inline constexpr std::string_view TouchSen = "TouchSen";
inline constexpr float kDefaultTouchSen = 0.5f;
// int: 1 = vibration off, 0 = on.
inline constexpr std::string_view NoVib = "NoVib";
// int: render quality level (measured on first run).
inline constexpr std::string_view quality = "quality";
// string: local date and time of the first launch, invariant-culture text.
inline constexpr std::string_view FirstEnter = "FirstEnter";
// int: number of launches.
inline constexpr std::string_view LoginCounter = "LoginCounter";
// int: reset to 0 at each launch.
inline constexpr std::string_view kicked = "kicked";
// int: 1 once the player has rated the game.
inline constexpr std::string_view Rated = "Rated";
// int: highest rank threshold whose rank-up panel was shown.
inline constexpr std::string_view levelTemp = "levelTemp";
// string: last week's prize report as the backend sent it, and the report whose prize was
// claimed (so the same report is never paid twice).
inline constexpr std::string_view WeeklyPrizeReport = "WeeklyPrizeReport";
inline constexpr std::string_view WeeklyPrizePaid = "WeeklyPrizePaid";
// int: vehicle booster toggle.
inline constexpr std::string_view booster = "booster";

// ---- Missions ------------------------------------------------------------------------------
// One key per level number ("1", "2", ...): that level's mission list as stored text.
std::string MissionKey(int32_t levelNumber);
inline constexpr std::string_view ChangeForamtDone = "ChangeForamtDone";
// A level number followed by "complete": that level's mission chest was opened.
std::string LevelCompleteKey(int32_t levelNumber);

// ---- Tutorial gating -----------------------------------------------------------------------
inline constexpr std::string_view T01 = "T01";
inline constexpr std::string_view T02 = "T02";
inline constexpr std::string_view T03 = "T03";
inline constexpr std::string_view T04 = "T04";
inline constexpr std::string_view T05 = "T05";
inline constexpr std::string_view firstMenuOpen = "firstMenuOpen";

// ---- One-time attribution markers ----------------------------------------------------------
inline constexpr std::string_view first20percent = "first20percent";
inline constexpr std::string_view FirstGameEnd = "FirstGameEnd";
inline constexpr std::string_view firstshot = "firstshot";
inline constexpr std::string_view SecendGame = "SecendGame";

// ---- Cards ---------------------------------------------------------------------------------
// The card slot keys ("upgradDrone1" and the like) are listed with the slots themselves.
inline constexpr std::string_view New = "New";

// ---- Rewarded videos -----------------------------------------------------------------------
inline constexpr std::string_view CashAd = "CashAd";
inline constexpr std::string_view GoldAd = "GoldAd";
inline constexpr std::string_view LastAdtime = "LastAdtime";

// ---- Notifications (identifiers returned by the notification service) ----------------------
inline constexpr std::string_view ChanceWheelNotifId = "ChanceWheelNotifId";
inline constexpr std::string_view StrikeNotifId = "StrikeNotifId";

// ---- Daily reward (day texts "yyyy-MM-dd") -------------------------------------------------
inline constexpr std::string_view DailyRewardLastShownDate = "DailyRewardLastShownDate";
inline constexpr std::string_view DailyRewardLastClaimedDate = "DailyRewardLastClaimedDate";
inline constexpr std::string_view DailyRewardLastPlayedDate = "DailyRewardLastPlayedDate";

// ---- Remote configuration and build ----------------------------------------------------------
inline constexpr std::string_view updateUrl = "updateUrl";
inline constexpr std::string_view Market = "Market";

}  // namespace kestrel::PrefsKeys
