/*
 * Plans a batch of simulated fights and gathers their results into one row per level and gun set.
 * Adding a fight updates only counts and running sums in its row; means, spread and accuracy are
 * worked out from those on demand, so fights may be added in any order. The text, CSV and JSON
 * writers go through the same rows and differ in how they show a value that has no data. A job
 * names its gun set by index, so the plan and the report must be built from the same list in the
 * same order.
 */
#include "sim/BalanceReport.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "platform/base/Json.h"

namespace kestrel {

using platform::Json;

namespace {

// The order matches the indices that `Add` counts into.
constexpr const char* kLossNames[3] = {"friendly destroyed", "out of ammunition", "time limit"};

std::string GunsText(const GunSet& g) {
  return std::to_string(g[0]) + "," + std::to_string(g[1]) + "," + std::to_string(g[2]);
}

// A number for CSV and tables: fixed decimals, no grouping, dot as the decimal mark.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A negative fraction stands for "no data" and prints as a dash; 0.756 prints as "76".
std::string Percent(double fraction) {
  return fraction < 0.0 ? "-" : Fixed(fraction * 100.0, 0);
}

}  // namespace

// Seeds run from 1 to `seeds` inclusive, innermost: 2 levels, 3 gun sets and 10 seeds make 60
// jobs. Zero or fewer seeds give an empty plan.
std::vector<BalanceJob> PlanBalance(const std::vector<int32_t>& levels,
                                    const std::vector<GunSet>& gunSets, int32_t seeds) {
  std::vector<BalanceJob> jobs;
  for (int32_t level : levels)
    for (size_t g = 0; g < gunSets.size(); ++g)
      for (int32_t seed = 1; seed <= seeds; ++seed)
        jobs.push_back({level, static_cast<int32_t>(g), static_cast<uint64_t>(seed)});
  return jobs;
}

double BalanceRow::winRate() const {
  return fights > 0 ? static_cast<double>(wins) / fights : 0.0;
}

double BalanceRow::meanTime() const {
  return fights > 0 ? timeSum / fights : 0.0;
}

// Standard deviation from the running sums, as the mean of the squares less the square of the
// mean. Times 10 and 14 give 296 / 2 - 12 * 12 = 4, so a spread of 2.
double BalanceRow::timeSpread() const {
  if (fights < 2)
    return 0.0;
  const double mean = meanTime();
  // Rounding can push the difference of nearly equal times just below zero, and the square root of
  // that would be NaN.
  return std::sqrt(std::max(0.0, timeSquares / fights - mean * mean));
}

double BalanceRow::meanFriendlyHp() const {
  return fights > 0 ? friendlyHpSum / fights : 0.0;
}

double BalanceRow::meanStars() const {
  return fights > 0 ? starsSum / fights : 0.0;
}

// Returns -1 when the gun never fired, which keeps "no shots" apart from "no hits". Callers must
// test for it before using the value as a rate.
double BalanceRow::accuracy(int gun) const {
  const int64_t n = shots[static_cast<size_t>(gun)];
  return n > 0 ? static_cast<double>(hits[static_cast<size_t>(gun)]) / static_cast<double>(n)
               : -1.0;
}

std::string_view BalanceRow::mainLoss() const {
  // The first of equal counts wins, so losses of 2, 2 and 1 report "friendly destroyed".
  const auto most = std::max_element(losses.begin(), losses.end());
  return *most > 0 ? kLossNames[most - losses.begin()] : "-";
}

BalanceReport::BalanceReport(std::vector<int32_t> levels, std::vector<GunSet> gunSets)
    : levels_(std::move(levels)), gunSets_(std::move(gunSets)) {
  // Loops over the members because the parameters have been moved from. Levels outside and gun
  // sets inside is the order that `row` and `Add` compute their index by.
  for (int32_t level : levels_)
    for (const GunSet& g : gunSets_) {
      BalanceRow row;
      row.level = level;
      row.guns = g;
      rows_.push_back(row);
    }
}

const BalanceRow& BalanceReport::row(size_t levelIndex, size_t gunSet) const {
  assert(levelIndex < levels_.size() && gunSet < gunSets_.size());
  // With three gun sets, level index 1 and set 2 give row 1 * 3 + 2 = 5.
  return rows_[levelIndex * gunSets_.size() + gunSet];
}

void BalanceReport::Add(const BalanceJob& job, const FightSummary& f) {
  // The job carries the level's number, not its index, so it is searched for; if a level is listed
  // twice, its fights all go to the first.
  const auto level = std::find(levels_.begin(), levels_.end(), job.level);
  assert(level != levels_.end() && job.gunSet >= 0 &&
         job.gunSet < static_cast<int32_t>(gunSets_.size()) && "a job of another run");
  BalanceRow& r = rows_[static_cast<size_t>(level - levels_.begin()) * gunSets_.size() +
                        static_cast<size_t>(job.gunSet)];
  ++r.fights;
  const bool won = f.outcome == FightSummary::Outcome::Victory;
  r.wins += won ? 1 : 0;
  // Lost fights count towards the time, hit point and star sums too, so those means cover all
  // fights and not just the wins.
  r.timeSum += f.levelTime;
  r.timeSquares += static_cast<double>(f.levelTime) * f.levelTime;
  r.friendlyHpSum += f.friendlyHpLeft;
  r.starsSum += f.stars;
  for (size_t g = 0; g < 3; ++g) {
    r.shots[g] += f.shots[g];
    r.hits[g] += f.hits[g];
  }
  if (!won) {
    switch (f.cause) {
      case FightSummary::Cause::FriendlyDestroyed:
        ++r.losses[0];
        break;
      case FightSummary::Cause::OutOfAmmunition:
        ++r.losses[1];
        break;
      // Any other cause counts as the time limit, so the three loss counts always add up to fights
      // minus wins.
      default:
        ++r.losses[2];
        break;
    }
  }
}

std::string BalanceReport::FormatText() const {
  std::string out;
  char line[256];
  for (size_t l = 0; l < levels_.size(); ++l) {
    std::snprintf(line, sizeof line,
                  "level %d\n  guns      fights  win %%  time s (spread)   friendly hp  stars  "
                  "accuracy %% S/M/L    lost to\n",
                  levels_[l]);
    out += line;
    for (size_t g = 0; g < gunSets_.size(); ++g) {
      const BalanceRow& r = row(l, g);
      const std::string accuracy =
          Percent(r.accuracy(0)) + "/" + Percent(r.accuracy(1)) + "/" + Percent(r.accuracy(2));
      std::snprintf(line, sizeof line, "  %-9s %6d  %5s  %7s (%6s)  %11s  %5s  %-18s  %s\n",
                    GunsText(r.guns).c_str(), r.fights,
                    Percent(r.fights > 0 ? r.winRate() : -1.0).c_str(),
                    Fixed(r.meanTime(), 1).c_str(), Fixed(r.timeSpread(), 1).c_str(),
                    Fixed(r.meanFriendlyHp(), 0).c_str(), Fixed(r.meanStars(), 2).c_str(),
                    accuracy.c_str(), std::string(r.mainLoss()).c_str());
      out += line;
    }
  }
  return out;
}

std::string BalanceReport::FormatCsv() const {
  std::string out =
      "level,small,medium,large,fights,wins,win_rate,time_mean,time_spread,friendly_hp_mean,"
      "stars_mean,accuracy_small,accuracy_medium,accuracy_large,lost_friendly_destroyed,"
      "lost_out_of_ammunition,lost_time_limit\n";
  for (const BalanceRow& r : rows_) {
    // The guns text already holds two commas and so fills the small, medium and large columns.
    // Fields must keep the order of the header above.
    out += std::to_string(r.level) + "," + GunsText(r.guns) + "," + std::to_string(r.fights) + "," +
           std::to_string(r.wins) + "," + Fixed(r.winRate(), 4) + "," + Fixed(r.meanTime(), 3) +
           "," + Fixed(r.timeSpread(), 3) + "," + Fixed(r.meanFriendlyHp(), 1) + "," +
           Fixed(r.meanStars(), 3);
    // A gun that never fired leaves its field empty, so the columns after it stay in place.
    for (int g = 0; g < 3; ++g) out += "," + (r.accuracy(g) < 0.0 ? "" : Fixed(r.accuracy(g), 4));
    for (int32_t n : r.losses) out += "," + std::to_string(n);
    out += "\n";
  }
  return out;
}

std::string BalanceReport::FormatJson() const {
  Json rows = Json::array();
  for (const BalanceRow& r : rows_) {
    Json j = Json::object();
    j["level"] = r.level;
    j["guns"] = Json::array({r.guns[0], r.guns[1], r.guns[2]});
    j["fights"] = r.fights;
    j["wins"] = r.wins;
    j["winRate"] = r.winRate();
    j["levelTimeMean"] = r.meanTime();
    j["levelTimeSpread"] = r.timeSpread();
    j["friendlyHpMean"] = r.meanFriendlyHp();
    j["starsMean"] = r.meanStars();
    Json accuracy = Json::object();
    const char* keys[3] = {"small", "medium", "large"};
    for (int g = 0; g < 3; ++g)
      accuracy[keys[g]] = r.accuracy(g) < 0.0 ? Json(nullptr) : Json(r.accuracy(g));
    j["accuracy"] = std::move(accuracy);
    Json lost = Json::object();
    lost["friendlyDestroyed"] = r.losses[0];
    lost["outOfAmmunition"] = r.losses[1];
    lost["timeLimit"] = r.losses[2];
    j["lost"] = std::move(lost);
    rows.push_back(std::move(j));
  }
  Json root = Json::object();
  root["rows"] = std::move(rows);
  return platform::DumpIndented(root, 2) + "\n";
}

}  // namespace kestrel
