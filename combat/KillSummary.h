#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat/LevelRecords.h"

namespace kestrel {

// What the end of a level needs to know of a unit template.
struct UnitTemplateInfo {
  bool isUnit = false;  // the template carries a unit component
  std::string uiIcon;
  int32_t reward = 0;
  bool soldier = false;
};

using UnitInfoLookup = std::function<UnitTemplateInfo(const platform::TemplateRef&)>;

// One line of the end panels' kill list: a unit icon and how many of it were killed.
struct KillSummaryEntry {
  std::string icon;
  int32_t count = 0;
  int32_t rewardPerUnit = 0;
  int32_t shownReward = 0;  // rewardPerUnit, divided by 5 on a replayed level
};

// The kill summary, reward and score of an ended level, as both end panels show them.
struct KillSummary {
  std::vector<KillSummaryEntry> entries;
  int32_t soldierCount = 0;
  int32_t otherCount = 0;
  int32_t soldierPoints = 0;  // soldierCount * 2
  int32_t otherPoints = 0;    // otherCount * 5
  int32_t score = 0;
  std::string newLevelScoreText;  // "200" or "0"
  int32_t mainReward = 0;         // before the 20 % bonus
  int32_t subReward = 0;          // with it
  int32_t reward = 0;             // what leaving pays (= subReward)
  int32_t baseVideoReward = 0;    // mainReward + half of it
  int32_t videoReward = 0;        // reward + half of it
  bool sendScore = false;         // progress of at least 20 %; else the leaderboard is hidden
};

struct KillSummaryInput {
  const std::vector<std::string>* enemyDieIcon = nullptr;  // one icon per kill, kill order
  const std::vector<EnemyWave>* waves = nullptr;
  UnitInfoLookup lookup;
  int32_t storedLevel = 0;  // the stored "Level" before this level is recorded (0 when absent)
  int32_t currentlevel = 0;
  int32_t maxLvl = 0;
  float progressPercent = 0.0f;
};

// Groups the kills by icon and computes reward and score (EnemyIconEndLst).
KillSummary BuildKillSummary(const KillSummaryInput& in);

// The stars the end panel animates for a success percentage: every star at 100, all but the
// last above 50, the first (without delay) below 50, none at exactly 50.
struct StarPlan {
  int count = 0;
  bool delayed = true;  // star i waits i * 0.3 s
};
StarPlan StarsFor(float successPercentage, int starCount);

}  // namespace kestrel
