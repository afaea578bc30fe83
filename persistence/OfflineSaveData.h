#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Json.h"
#include "state/Product.h"
#include "state/strik.h"

namespace kestrel {

// One stored mission text: the string kept under the preference key that is the level number.
struct OfflineMissionEntry {
  int32_t level = 0;
  std::string value;

  friend bool operator==(const OfflineMissionEntry&, const OfflineMissionEntry&) = default;
};

// The whole of the player's progress as the save file holds it. Member initializers are the
// values of a new record; the JSON keys are the member names, written in this order.
struct OfflineSaveData {
  int32_t schemaVersion = 1;
  bool migrationCompleted = false;
  std::string migratedAtUtc;
  std::string userId;
  std::string tag;
  std::string playerName;
  int32_t avatar = -1;
  int32_t medal1 = 0;
  int32_t medal2 = 0;
  int32_t medal3 = 0;
  int32_t level = 0;
  int32_t cash = 300;
  int32_t gold = 10;
  int32_t energy = 10;
  std::string lastGameUtc;
  int32_t smallGunLevel = 1;
  int32_t mediumGunLevel = 0;
  int32_t largeGunLevel = 0;
  std::string lastTrustedTimeUtc;
  std::string lastDeviceTimeUtc;
  bool showVideo = false;
  int32_t weeklyCashReward1 = 0;
  int32_t weeklyCashReward2 = 0;
  int32_t weeklyCashReward3 = 0;
  int32_t weeklyGoldReward1 = 0;
  int32_t weeklyGoldReward2 = 0;
  int32_t weeklyGoldReward3 = 0;
  int32_t advertisementCpm = 0;
  int32_t dailyRewardStreak = 0;
  bool dailyRewardCooldown = false;
  std::string nextDailyRewardUtc;
  std::string dailyRewardLastShownDate;
  std::string dailyRewardLastClaimedDate;
  std::string dailyRewardLastPlayedDate;
  std::vector<Product> products;
  std::vector<strik> dailyRewards;
  std::vector<OfflineMissionEntry> missions;

  friend bool operator==(const OfflineSaveData&, const OfflineSaveData&) = default;

  platform::Json ToJson() const;
  // The payload text: compact JSON, keys in declared order.
  std::string ToPayload() const;
  // A JSON object whose present members have the right types (integers in the 32-bit range).
  // Missing members keep their new-record values; unknown members are ignored. Anything else
  // gives nullopt.
  static std::optional<OfflineSaveData> FromJson(const platform::Json& json);
  static std::optional<OfflineSaveData> FromPayload(std::string_view payload);
  // FromPayload(ToPayload()) gives this record back unchanged: every string is valid UTF-8
  // (others are written with U+FFFD) and every product's reserved `ad` is 0 (it is never read).
  bool ReadsBackAsItself() const;
};

// Appends `text` as a JSON string literal, escaped as the JSON library writes it ('"', '\\',
// the short escapes \b \f \n \r \t, other control bytes as \u00xx; everything else as is).
// `text` must be valid UTF-8 (IsJsonSafeUtf8).
void AppendJsonString(std::string& out, std::string_view text);
bool IsJsonSafeUtf8(std::string_view text);

}  // namespace kestrel
