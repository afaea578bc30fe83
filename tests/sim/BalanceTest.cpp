/*
 * Checks the balance tooling from planning to output: jobs are planned from levels, gun sets and
 * seeds, each fight's summary is added to the row for its level and guns, and rows are written as
 * CSV, text, JSON and charts. Most tests feed in handmade summaries so that the expected figures
 * can be worked out by hand. The last one plays real fights and compares their state hashes
 * between this process and worker processes, which relies on a job's level, seed and guns fully
 * deciding the fight.
 */
#include <cmath>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/base/WorkerProcesses.h"
#include "sim/BalanceChart.h"
#include "sim/BalanceReport.h"
#include "sim/FightSimulation.h"

namespace kestrel {
namespace {

// Fills only the fields the report tests need and leaves the rest at their defaults. Level and
// guns are not set here, because the report takes them from the job passed along with the summary.
FightSummary Fight(FightSummary::Outcome outcome, FightSummary::Cause cause, float time, float hp,
                   int stars, std::array<int32_t, 3> shots, std::array<int32_t, 3> hits) {
  FightSummary s;
  s.outcome = outcome;
  s.cause = cause;
  s.levelTime = time;
  s.friendlyHpLeft = hp;
  s.stars = stars;
  s.shots = shots;
  s.hits = hits;
  return s;
}

constexpr auto kWin = FightSummary::Outcome::Victory;
constexpr auto kLoss = FightSummary::Outcome::Defeat;
constexpr auto kAllWaves = FightSummary::Cause::AllWavesFinished;

TEST(BalanceReportTest, RowsGatherTheirFights) {
  BalanceReport report({2, 5}, {{1, 0, 0}, {15, 15, 10}});
  // Level 5 with the best guns: two wins and a loss to ammunition; level 2 with the first guns
  // one loss to the friendly unit's death.
  report.Add({5, 1, 1}, Fight(kWin, kAllWaves, 40.0f, 1000.0f, 3, {10, 2, 0}, {8, 1, 0}));
  report.Add({5, 1, 2}, Fight(kWin, kAllWaves, 60.0f, 500.0f, 3, {10, 2, 0}, {6, 2, 0}));
  report.Add({5, 1, 3}, Fight(kLoss, FightSummary::Cause::OutOfAmmunition, 80.0f, 0.0f, 0,
                              {20, 0, 0}, {10, 0, 0}));
  report.Add({2, 0, 1}, Fight(kLoss, FightSummary::Cause::FriendlyDestroyed, 30.0f, 0.0f, 1,
                              {5, 0, 0}, {5, 0, 0}));

  // A row is found by positions in the constructor's lists, while a job carries the level number
  // itself: level 5 is position 1 in {2, 5}. The gun set is a position in both.
  const BalanceRow& best = report.row(1, 1);
  EXPECT_EQ(best.level, 5);
  EXPECT_EQ(best.guns, (GunSet{15, 15, 10}));
  EXPECT_EQ(best.fights, 3);
  EXPECT_NEAR(best.winRate(), 2.0 / 3.0, 1e-9);
  EXPECT_NEAR(best.meanTime(), 60.0, 1e-9);
  // The spread divides by the number of fights, not by one less: times 40, 60 and 80 lie 20, 0 and
  // 20 from the mean, so the squares sum to 800 over 3 fights, giving about 16.33.
  EXPECT_NEAR(best.timeSpread(), std::sqrt(800.0 / 3.0), 1e-9);
  // Lost fights count in the means too: (1000 + 500 + 0) / 3 is 500, and the stars give (3 + 3 +
  // 0) / 3 = 2.
  EXPECT_NEAR(best.meanFriendlyHp(), 500.0, 1e-9);
  EXPECT_NEAR(best.meanStars(), 2.0, 1e-9);
  // Hits and shots are summed before dividing: 8 + 6 + 10 hits over 10 + 10 + 20 shots is 0.6.
  // Averaging the three fights' own ratios would give about 0.633.
  EXPECT_NEAR(best.accuracy(0), 24.0 / 40.0, 1e-9);
  EXPECT_NEAR(best.accuracy(1), 3.0 / 4.0, 1e-9);
  EXPECT_LT(best.accuracy(2), 0.0) << "a gun that never fired has no accuracy";
  EXPECT_EQ(best.mainLoss(), "out of ammunition");
  EXPECT_EQ(report.row(0, 1).fights, 0) << "rows are kept apart";
  EXPECT_EQ(report.row(0, 0).mainLoss(), "friendly destroyed");
  EXPECT_EQ(report.row(0, 0).winRate(), 0.0);

  const std::string csv = report.FormatCsv();
  EXPECT_EQ(csv.substr(0, csv.find('\n')).find("level,small,medium,large,fights,wins"), 0u);
  // The unfired large gun leaves an empty field between two commas, so the later columns keep
  // their places. The 1 near the end counts the single loss, to ammunition.
  EXPECT_NE(csv.find("\n5,15,15,10,3,2,0.6667,60.000,16.330,500.0,2.000,0.6000,0.7500,,0,1,0\n"),
            std::string::npos)
      << csv;
  // A row without fights must give a win rate of zero rather than a division by zero.
  EXPECT_NE(csv.find("\n2,15,15,10,0,0,0.0000,"), std::string::npos) << "empty rows are listed";
  const std::string text = report.FormatText();
  EXPECT_NE(text.find("level 5\n"), std::string::npos);
  // The same row in text form has rounded percentages, 67 for two wins in three, and a dash for
  // the unfired gun.
  EXPECT_NE(text.find("  15,15,10       3     67     60.0 (  16.3)          500   2.00  "
                      "60/75/-             out of ammunition\n"),
            std::string::npos)
      << text;
  const std::string json = report.FormatJson();
  EXPECT_NE(json.find("\"large\": null"), std::string::npos);
}

TEST(BalanceReportTest, PlanCoversEveryCombinationOnce) {
  // Two levels, three gun sets and four seeds make 24 jobs. The set drops duplicates, so its size
  // staying at 24 proves that each combination is distinct.
  const std::vector<BalanceJob> jobs = PlanBalance({1, 3}, {{1, 0, 0}, {5, 3, 2}, {9, 9, 9}}, 4);
  ASSERT_EQ(jobs.size(), 24u);
  std::set<std::tuple<int32_t, int32_t, uint64_t>> seen;
  for (const BalanceJob& j : jobs) seen.insert({j.level, j.gunSet, j.seed});
  EXPECT_EQ(seen.size(), 24u);
  EXPECT_EQ(jobs.front().seed, 1u);
  EXPECT_EQ(jobs.back().seed, 4u);
}

TEST(BalanceChartTest, EachLevelIsDrawnAtItsWinRate) {
  BalanceReport report({1, 2}, {{1, 0, 0}, {5, 3, 2}});
  report.Add({1, 0, 1}, Fight(kWin, kAllWaves, 1, 1, 3, {}, {}));
  report.Add({1, 1, 1}, Fight(kWin, kAllWaves, 1, 1, 3, {}, {}));
  report.Add({2, 0, 1}, Fight(kLoss, FightSummary::Cause::OutOfAmmunition, 1, 1, 0, {}, {}));
  report.Add({2, 1, 1}, Fight(kWin, kAllWaves, 1, 1, 3, {}, {}));
  const ChartImage image = BalanceChartImage(report);
  ASSERT_EQ(image.rgb.size(), static_cast<size_t>(image.width) * image.height * 3);
  // Level 1 (first colour) wins everywhere: its line runs along the top from left to right.
  // Level 2 (second colour) starts at the bottom left and climbs.
  const int left = 70, right = image.width - 150, top = 30, bottom = image.height - 60;
  // Searches a square of 7 by 7 pixels, because a line may lie slightly off its exact position.
  // The centre must be at least 3 pixels inside the image.
  auto near = [&](int x, int y, uint32_t colour) {
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx)
        if (image.At(x + dx, y + dy) == colour)
          return true;
    return false;
  };
  EXPECT_TRUE(near(left, top, 0x1f77b4));
  EXPECT_TRUE(near((left + right) / 2, top, 0x1f77b4));
  EXPECT_TRUE(near(left, bottom, 0xff7f0e));
  EXPECT_TRUE(near((left + right) / 2, (top + bottom) / 2, 0xff7f0e));
  EXPECT_FALSE(near((left + right) / 2, bottom - 20, 0xff7f0e));

  const std::string svg = BalanceChartSvg(report);
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  // Level 1 is drawn one unit above the true height and level 2 one below, so a win rate of 1
  // gives y 29 or 31 around 30, and a rate of 0 gives 421 for level 2.
  EXPECT_NE(svg.find("points=\"70.0,29.0 650.0,29.0\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("points=\"70.0,421.0 650.0,31.0\""), std::string::npos) << svg;
}

TEST(BalanceReportTest, SummaryTravelsThroughItsJson) {
  FightSummary s =
      Fight(kLoss, FightSummary::Cause::OutOfAmmunition, 12.5f, 0.1f, 2, {100, 8, 2}, {90, 7, 1});
  s.level = 4;
  s.seed = 77;
  s.gunLevels = {5, 3, 2};
  s.killsByKind[static_cast<size_t>(EnemyType::Tank03)] = 3;
  s.ammunitionLeft = {0, 1, 0};
  s.frames = 640;
  s.simulatedSeconds = 12.8;
  s.stateHash = std::string(64, 'e');
  platform::Result<FightSummary> back = ParseSummaryJson(FormatSummaryJson(s));
  ASSERT_TRUE(back.ok()) << back.error().message;
  // Comparing the two texts checks every field the formatter writes in one go, without needing
  // equality on the summary type.
  EXPECT_EQ(FormatSummaryJson(back.value()), FormatSummaryJson(s));
  // A missing field must be an error that names it, not a silent default.
  platform::Result<FightSummary> bad = ParseSummaryJson("{\"level\": 1}");
  ASSERT_FALSE(bad.ok());
  EXPECT_NE(bad.error().message.find("\"seed\""), std::string::npos) << bad.error().message;
}

// Fights played in worker processes end exactly as they do here.
TEST(BalanceRunTest, WorkerProcessesPlayTheSameFights) {
  platform::SetLogEcho(false);
  const std::vector<GunSet> guns{{1, 0, 0}, {15, 15, 10}};
  const std::vector<BalanceJob> jobs = PlanBalance({1, 2}, guns, 1);
  // Takes a job's position and returns the final state hash. The same function runs here and in
  // the workers, so both sides get identical options.
  auto play = [&](int index) {
    FightOptions o;
    o.level = jobs[static_cast<size_t>(index)].level;
    o.seed = jobs[static_cast<size_t>(index)].seed;
    o.guns = guns[static_cast<size_t>(jobs[static_cast<size_t>(index)].gunSet)];
    o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
    o.maxSeconds = 600.0f;
    FightSession session(o);
    EXPECT_TRUE(session.Begin().ok());
    return session.Run().stateHash;
  };
  // The second list is sized beforehand because results are stored by job number, which keeps them
  // in order even if workers finish out of turn.
  std::vector<std::string> here, there(jobs.size());
  for (size_t i = 0; i < jobs.size(); ++i) here.push_back(play(static_cast<int>(i)));
  const platform::Status s = platform::RunInWorkerProcesses(
      static_cast<int>(jobs.size()), 2, play,
      [&](int job, std::string_view hash) { there[static_cast<size_t>(job)] = hash; });
  ASSERT_TRUE(s.ok()) << s.error().message;
  EXPECT_EQ(there, here);
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel
