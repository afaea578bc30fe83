/*
 * Turns the list of kills into the figures of the end panels. BuildKillSummary groups the icons,
 * finds each group's reward in the level's waves, then derives score and payouts from the totals.
 * StarsFor is separate and depends only on the success percentage and the number of stars.
 */
#include "combat/KillSummary.h"

#include <algorithm>

namespace kestrel {

KillSummary BuildKillSummary(const KillSummaryInput& in) {
  KillSummary s;
  // Groups in order of each icon's first kill.
  std::vector<std::pair<std::string, int32_t>> groups;
  if (in.enemyDieIcon != nullptr) {
    for (const std::string& icon : *in.enemyDieIcon) {
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& g) { return g.first == icon; });
      if (it == groups.end())
        groups.emplace_back(icon, 1);
      else
        ++it->second;
    }
  }
  // The stored level has already reached this one, so rewards drop to a fifth.
  const bool replay = in.storedLevel >= in.currentlevel;
  std::string soldierIconName;
  int32_t reward = 0;
  for (const auto& [icon, count] : groups) {
    // Stays 0 when no wave item matches the icon, so such kills still score but pay nothing.
    int32_t perUnit = 0;
    if (in.waves != nullptr && in.lookup) {
      for (const EnemyWave& wave : *in.waves) {
        for (const EnemyItem& item : wave.enemyItems) {
          const UnitTemplateInfo info = in.lookup(item.Obj);
          if (!info.isUnit || info.uiIcon != icon)
            continue;
          perUnit = info.reward;
          if (info.soldier)
            soldierIconName = icon;
          break;  // the first match of this wave; the next wave may override
        }
      }
    }
    KillSummaryEntry e;
    e.icon = icon;
    e.count = count;
    e.rewardPerUnit = perUnit;
    // Rounded down per unit, whereas the total is divided once after summing. Three kills at 12
    // show 2 each, yet pay 36 / 5 = 7.
    e.shownReward = replay ? perUnit / 5 : perUnit;
    s.entries.push_back(e);
    if (icon == soldierIconName)
      s.soldierCount = count;
    else
      s.otherCount += count;
    reward += count * perUnit;
  }
  s.score = s.otherCount * 5 + s.soldierCount * 2;
  if (in.storedLevel < in.currentlevel) {
    s.newLevelScoreText = "200";
    s.score += 200;
  } else {
    reward = reward / 5;
    s.newLevelScoreText = "0";
    // A replay can still earn the 200 points when the level lies above maxLvl; the reward stays at
    // a fifth.
    if (in.currentlevel > in.maxLvl) {
      s.newLevelScoreText = "200";
      s.score += 200;
    }
  }
  s.mainReward = reward;
  // For a reward of 100, leaving pays 120; the video amounts are 150 without the bonus and 180
  // with it. Each cast drops the fraction.
  const float withBonus = static_cast<float>(reward) * 0.2f + static_cast<float>(reward);
  s.subReward = static_cast<int32_t>(withBonus);
  s.reward = s.subReward;
  s.baseVideoReward = s.mainReward + static_cast<int32_t>(static_cast<float>(s.mainReward) * 0.5f);
  s.videoReward = s.reward + static_cast<int32_t>(static_cast<float>(s.reward) * 0.5f);
  s.soldierPoints = s.soldierCount * 2;
  s.otherPoints = s.otherCount * 5;
  s.sendScore = in.progressPercent >= 20.0f;
  return s;
}

StarPlan StarsFor(float successPercentage, int starCount) {
  StarPlan plan;
  const float p = successPercentage;
  if (p >= 100.0f) {
    plan.count = starCount;
  } else if (p > 50.0f) {
    // With three stars, 75 percent gives two and 20 percent gives one; the lower bound keeps an
    // empty star list at 0.
    plan.count = std::max(0, starCount - 1);
  } else if (p < 50.0f) {
    plan.count = std::min(1, starCount);
    plan.delayed = false;
  } else {
    plan.count = 0;
  }
  return plan;
}

}  // namespace kestrel
