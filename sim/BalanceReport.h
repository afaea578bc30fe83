#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/FightSummary.h"

namespace kestrel {

using GunSet = std::array<int32_t, 3>;

// One fight of a balance run.
struct BalanceJob {
  int32_t level = 1;
  int32_t gunSet = 0;  // index into the run's gun sets
  uint64_t seed = 1;
};

// Every level with every gun set and every seed 1..seeds, level by level.
std::vector<BalanceJob> PlanBalance(const std::vector<int32_t>& levels,
                                    const std::vector<GunSet>& gunSets, int32_t seeds);

// What the fights of one level with one gun set came to.
struct BalanceRow {
  int32_t level = 0;
  GunSet guns{};
  int32_t fights = 0;
  int32_t wins = 0;
  double timeSum = 0.0;
  double timeSquares = 0.0;
  double friendlyHpSum = 0.0;
  double starsSum = 0.0;
  std::array<int64_t, 3> shots{};
  std::array<int64_t, 3> hits{};
  // Fights that did not end in victory, by cause: friendly destroyed, out of ammunition, time
  // limit.
  std::array<int32_t, 3> losses{};

  double winRate() const;
  double meanTime() const;
  // The standard deviation of the level time.
  double timeSpread() const;
  double meanFriendlyHp() const;
  double meanStars() const;
  // Hits per shot of one gun; negative when it never fired.
  double accuracy(int gun) const;
  // The commonest cause of the fights lost, or "-" when none was.
  std::string_view mainLoss() const;
};

// The table of a balance run: a row per level and gun set, in the order they were given.
class BalanceReport {
 public:
  BalanceReport(std::vector<int32_t> levels, std::vector<GunSet> gunSets);

  void Add(const BalanceJob& job, const FightSummary& fight);

  const std::vector<int32_t>& levels() const { return levels_; }
  const std::vector<GunSet>& gunSets() const { return gunSets_; }
  const BalanceRow& row(size_t levelIndex, size_t gunSet) const;
  const std::vector<BalanceRow>& rows() const { return rows_; }

  // A table per level, a line per gun set, for a terminal.
  std::string FormatText() const;
  std::string FormatCsv() const;
  std::string FormatJson() const;

 private:
  std::vector<int32_t> levels_;
  std::vector<GunSet> gunSets_;
  std::vector<BalanceRow> rows_;
};

}  // namespace kestrel
