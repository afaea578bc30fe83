/*
 * Checks the energy regeneration rules and the playable-level limits as plain functions of their
 * arguments, without a menu or a fixture. The first test sends one stored energy and reference
 * time per case through Regenerate at a fixed moment and hands the result to Label. The second
 * feeds a result back in at later moments, as a running menu would.
 */
#include "menus/EnergyRules.h"

#include <gtest/gtest.h>

#include "menus/PlayableLevels.h"
#include "platform/base/Log.h"

namespace kestrel::testing {
namespace {

using platform::DateTime;
using platform::TimeSpan;

const DateTime kNow(2026, 5, 1, 12, 0, 0);

struct RegenCase {
  const char* name;
  int32_t energy;
  TimeSpan sinceLastGame;  // negative: the reference time lies ahead
  int32_t expectedEnergy;
  bool lastgameMovesToNow;
  const char* label;
};

TEST(EnergyRulesTest, RegenerationStep) {
  platform::SetLogEcho(false);
  // A point takes twelve minutes and the cap is ten: 30 minutes hold two whole intervals, so 4
  // becomes 6, and the six minutes left over are dropped because the reference moves to now.
  const RegenCase cases[] = {
      {"two whole intervals", 4, TimeSpan::FromMinutes(30), 6, true, "6/10"},
      {"capped, reference kept", 9, TimeSpan::FromHours(5), 10, false, "10/10"},
      {"above the cap after a refill", 11, TimeSpan::Zero(), 10, false, "10/10"},
      {"not a whole interval yet", 0, TimeSpan::FromMinutes(11), 0, false, "1 : 0"},
      {"exactly one interval", 0, TimeSpan::FromMinutes(12), 1, true, "1/10"},
      {"reference in the future", 3, -TimeSpan::FromHours(2), 3, true, "3/10"},
      {"empty, reference in the future", 0, -TimeSpan::FromHours(2), 0, true, "12 : 0"},
  };
  for (const RegenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DateTime lastgame = kNow - c.sinceLastGame;
    const EnergyRules::State after = EnergyRules::Regenerate({c.energy, lastgame}, kNow);
    EXPECT_EQ(after.energy, c.expectedEnergy);
    EXPECT_EQ(after.lastgame, c.lastgameMovesToNow ? kNow : lastgame);
    EXPECT_EQ(EnergyRules::Label(after, kNow), c.label);
  }
  platform::SetLogEcho(true);
}

TEST(EnergyRulesTest, ARegainedPointRestartsTheCountFromNow) {
  // 4 at 30 minutes: 6 now; 11 minutes later nothing, 12 minutes later one more.
  EnergyRules::State s = EnergyRules::Regenerate({4, kNow - TimeSpan::FromMinutes(30)}, kNow);
  s = EnergyRules::Regenerate(s, kNow + TimeSpan::FromMinutes(11));
  EXPECT_EQ(s.energy, 6);
  s = EnergyRules::Regenerate(s, kNow + TimeSpan::FromMinutes(12));
  EXPECT_EQ(s.energy, 7);
}

TEST(PlayableLevelsTest, NeedsBothTheListAndTheTable) {
  EXPECT_EQ(PlayableLevels::Count(12, 10), 10);
  EXPECT_EQ(PlayableLevels::Count(10, 12), 10);
  EXPECT_EQ(PlayableLevels::Count(0, 10), 0);
  struct {
    int32_t in, count, out;
  } const cases[] = {{0, 10, 1},   {-3, 10, 1},  {5, 10, 5}, {10, 10, 10},
                     {11, 10, 10}, {41, 10, 10}, {3, 0, 1}};
  // Clamp stays at 1 or above even when the count is 0, so 3 of 0 gives 1, while 41 of 10 gives
  // 10.
  for (const auto& c : cases)
    EXPECT_EQ(PlayableLevels::Clamp(c.in, c.count), c.out) << c.in << " of " << c.count;
}

}  // namespace
}  // namespace kestrel::testing
