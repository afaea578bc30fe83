/*
 * Works through the numbers of combat: damage of the small and heavy guns, the out-of-ammo rule,
 * reward and score after a level, and the star count. Most tests feed tables of inputs to plain
 * functions and compare with results worked out by hand. The kill summary tests share a fixture
 * with one wave and three kills and alter parts of its input. The last test reaches the small gun
 * formula through a component in a headless runtime, on activation and on a key press.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "combat/DamageBalance.h"
#include "combat/DamageFormula.h"
#include "combat/KillSummary.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputSystem.h"

namespace kestrel {
namespace {

struct SmallCase {
  const char* name;
  SmallGunBalance balance;
  float damage;
  // The divisor, present when the formula was applied. It stays empty when d exceeds the reference
  // or the formula is off.
  std::optional<float> p;
};

// The first row fits (1 + 0.02 * (100 - 60))^2 = 3.24, and 100 / 3.24 is about 30.86. At the
// reference the divisor is 1. A reference of 30 is raised to the minimum of 40, and results above
// 125 are cut to 125, with or without the formula.
TEST(DamageFormula, SmallGunWorkedExamples) {
  // maxD, d, faA, faB, finD, minHP as in the level balance.
  const SmallCase cases[] = {
      {"under-upgraded", {true, 100, 60, 0.02f, 0.0f, 125, 40}, 100.0f / 3.24f, 3.24f},
      {"at the reference", {true, 100, 100, 0.02f, 0.0f, 125, 40}, 100.0f, 1.0f},
      {"beyond the reference is capped", {true, 100, 150, 0.02f, 0.0f, 125, 40}, 125.0f, {}},
      {"low reference uses minHP", {true, 30, 30, 0.02f, 0.0f, 125, 40}, 40.0f, 1.0f},
      {"reference above the cap", {true, 200, 200, 0.02f, 0.0f, 125, 40}, 125.0f, 1.0f},
      {"above a reference above the cap", {true, 200, 250, 0.02f, 0.0f, 125, 40}, 125.0f, {}},
      {"formula off gives the raw damage", {false, 100, 60, 0.02f, 0.0f, 125, 40}, 60.0f, {}},
      {"formula off is still capped", {false, 100, 300, 0.02f, 0.0f, 125, 40}, 125.0f, {}},
  };
  for (const SmallCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SmallGunResult r = CalcSmallGun(c.balance);
    EXPECT_NEAR(r.damage, c.damage, 1e-4f);
    EXPECT_FLOAT_EQ(r.uD, r.damage);
    // ASSERT, so that an empty result is not dereferenced a few lines below.
    ASSERT_EQ(r.p.has_value(), c.p.has_value());
    if (c.p) {
      EXPECT_NEAR(*r.p, *c.p, 1e-5f);
    }
  }
  EXPECT_NEAR(CalcSmallGun({true, 100, 60, 0.02f, 0.0f, 125, 40}).damage, 30.86f, 0.005f);
}

TEST(DamageFormula, NonPositiveDivisorGivesFiniteDamageAndWarns) {
  platform::SetLogEcho(false);
  platform::LogCapture log;
  // faB = -1 with d = maxD: divisor 0 would divide by zero; -5 would turn damage negative.
  for (float faB : {-1.0f, -5.0f}) {
    const SmallGunResult r = CalcSmallGun({true, 100, 100, 0.02f, faB, 125, 40});
    EXPECT_TRUE(std::isfinite(r.damage));
    // With a divisor that cannot be used, the result is the undivided reference of 100.
    EXPECT_FLOAT_EQ(r.damage, 100.0f);
  }
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2);
  // No fixture restores the echo here, so it is done by hand. The checks above are EXPECTs, which
  // let the test reach this line even when they fail.
  platform::SetLogEcho(true);
}

struct HeavyCase {
  const char* name;
  // In order: formula on, the gun's own damage, the level maximum, the fixed maximum.
  HeavyGunBalance balance;
  float damage;
};

TEST(DamageFormula, MediumAndLargeGun) {
  // Below the level maximum the ratio counts twice: 100 / 200 = 0.5, and 100 * 0.5 * 0.5 = 25.
  // From the level maximum upwards the gun keeps its damage up to the fixed cap, so 400 becomes
  // 350. With the formula off the level maximum plays no part: 700 stays 700 although it exceeds
  // 600.
  const HeavyCase cases[] = {
      {"medium below the level maximum", {true, 100, 200, 350}, 25.0f},
      {"medium above the level maximum", {true, 400, 200, 350}, 350.0f},
      {"level maximum above the fixed one", {true, 500, 400, 350}, 350.0f},
      {"at the level maximum", {true, 200, 200, 350}, 200.0f},
      {"large with the formula off", {false, 1500, 600, 1100}, 1100.0f},
      {"large off below the fixed maximum", {false, 700, 600, 1100}, 700.0f},
  };
  for (const HeavyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(CalcHeavyGun(c.balance).damage, c.damage, 1e-3f);
  }
  const HeavyGunResult r = CalcHeavyGun({true, 100, 200, 350});
  ASSERT_TRUE(r.factor1 && r.factor2);
  EXPECT_FLOAT_EQ(*r.factor1, 0.5f);
  EXPECT_FLOAT_EQ(*r.factor2, 0.5f);
  // A gun above the level maximum is not scaled, so it has no factors to report.
  EXPECT_FALSE(CalcHeavyGun({true, 400, 200, 350}).factor1.has_value());
}

TEST(DamageFormula, ZeroLevelMaximumDoesNotDivideByZero) {
  platform::SetLogEcho(false);
  platform::LogCapture log;
  // Dividing by the zero maximum would give NaN for 0 and minus infinity for -10. Both must come
  // out as 0 with one warning each.
  for (float g : {0.0f, -10.0f}) {
    const HeavyGunResult r = CalcHeavyGun({true, g, 0.0f, 350.0f});
    EXPECT_TRUE(std::isfinite(r.damage));
    EXPECT_EQ(r.damage, 0.0f);
  }
  // A gun above a zero maximum takes the ordinary branch.
  EXPECT_EQ(CalcHeavyGun({true, 100.0f, 0.0f, 350.0f}).damage, 100.0f);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 2);
  platform::SetLogEcho(true);
}

TEST(DamageFormula, OutOfAmmoNeedsAllThreeGunsEmpty) {
  struct Case {
    int32_t small, medium, large;
    bool out;
  };
  // Counts below zero mean empty too, so a test for exactly zero would miss rows such as 0, -2,
  // -1. One positive count is enough to keep going, even beside a negative one.
  const Case cases[] = {
      {0, 0, 0, true},   {-1, 0, 0, true}, {0, -2, -1, true}, {1, 0, 0, false},  // bullets only
      {0, 1, 0, false},                                                          // rockets only
      {0, 0, 1, false},  // heavy rounds only
      {-1, 3, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOutOfAmmo(c.small, c.medium, c.large), c.out)
        << c.small << "/" << c.medium << "/" << c.large;
}

// ---- kill summary, reward, score ------------------------------------------------------------

EnemyItem Item(const char* templateName) {
  EnemyItem item;
  item.Obj = {templateName};
  return item;
}

// The values are found, icon, reward per unit and whether it is a soldier. Tank and CheapTank
// share an icon but pay 100 and 40, so a test can tell which of them set the reward. Other names
// give a default result.
UnitTemplateInfo Lookup(const platform::TemplateRef& ref) {
  if (ref.name == "Soldier")
    return {true, "soldierIcon", 10, true};
  if (ref.name == "Tank")
    return {true, "tankIcon", 100, false};
  if (ref.name == "CheapTank")
    return {true, "tankIcon", 40, false};
  return {};
}

class KillSummaryTest : public ::testing::Test {
 protected:
  KillSummaryTest() {
    EnemyWave w;
    w.id = 1;
    w.enemyItems = {Item("Soldier"), Item("Soldier"), Item("Tank")};
    waves.push_back(w);
    // The input points at the fixture's own members, so a test can refill kills or waves
    // afterwards and the summary sees the change.
    input.enemyDieIcon = &kills;
    input.waves = &waves;
    input.lookup = Lookup;
    input.currentlevel = 3;
    input.maxLvl = 10;
    input.progressPercent = 100.0f;
  }
  std::vector<std::string> kills{"soldierIcon", "tankIcon", "soldierIcon"};
  std::vector<EnemyWave> waves;
  KillSummaryInput input;
};

TEST_F(KillSummaryTest, FirstCompletion) {
  // Stored level 2 is below level 3, so this is a first completion. Two soldiers at 10 and a tank
  // at 100 make 120; a fifth more is 144, and the video rewards are one and a half times these,
  // 180 and 216. The score is the level bonus of 200 plus 4 and 5 points.
  input.storedLevel = 2;
  const KillSummary s = BuildKillSummary(input);
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(s.entries[0].icon, "soldierIcon");  // order of first kill
  EXPECT_EQ(s.entries[0].count, 2);
  EXPECT_EQ(s.entries[0].shownReward, 10);
  EXPECT_EQ(s.entries[1].count, 1);
  EXPECT_EQ(s.mainReward, 120);
  EXPECT_EQ(s.reward, 144);
  EXPECT_EQ(s.subReward, 144);
  EXPECT_EQ(s.score, 209);
  EXPECT_EQ(s.newLevelScoreText, "200");
  EXPECT_EQ(s.soldierPoints, 4);
  EXPECT_EQ(s.otherPoints, 5);
  EXPECT_EQ(s.baseVideoReward, 180);
  EXPECT_EQ(s.videoReward, 216);
  EXPECT_TRUE(s.sendScore);
}

TEST_F(KillSummaryTest, ReplayedLevelPaysAFifth) {
  // The stored level already equals the current one. 120 / 5 = 24, and a fifth more is 28.8, cut
  // to 28. The bonus of 200 is gone, leaving 4 + 5 = 9, and the rewards shown per unit shrink to a
  // fifth as well.
  input.storedLevel = 3;
  const KillSummary s = BuildKillSummary(input);
  EXPECT_EQ(s.mainReward, 24);
  EXPECT_EQ(s.reward, 28);
  EXPECT_EQ(s.score, 9);
  EXPECT_EQ(s.newLevelScoreText, "0");
  EXPECT_EQ(s.entries[0].shownReward, 2);
  EXPECT_EQ(s.entries[1].shownReward, 20);
}

TEST_F(KillSummaryTest, ReplayPastTheLastLevelKeepsTheLevelBonus) {
  // Level 11 lies past maxLvl 10. The money is still that of a replay, but the score is 200 + 9
  // again.
  input.storedLevel = 11;
  input.currentlevel = 11;
  const KillSummary s = BuildKillSummary(input);
  EXPECT_EQ(s.reward, 28);
  EXPECT_EQ(s.score, 209);
  EXPECT_EQ(s.newLevelScoreText, "200");
}

TEST_F(KillSummaryTest, LastWaveWithAMatchDecidesTheReward) {
  // The tank icon matches a unit in both waves, at 100 and at 40. The later match replaces the
  // earlier one, so the result is 40, not 100 or 140.
  EnemyWave second;
  second.id = 2;
  second.enemyItems = {Item("CheapTank")};
  waves.push_back(second);
  kills = {"tankIcon"};
  input.storedLevel = 0;
  EXPECT_EQ(BuildKillSummary(input).mainReward, 40);
}

TEST_F(KillSummaryTest, ScoreIsSentFromTwentyPercent) {
  const std::pair<float, bool> cases[] = {{19.9f, false}, {20.0f, true}, {0.0f, false}};
  for (auto [percent, sent] : cases) {
    input.progressPercent = percent;
    EXPECT_EQ(BuildKillSummary(input).sendScore, sent) << percent;
  }
}

TEST_F(KillSummaryTest, UnknownIconsPayNothing) {
  // An icon that no wave explains still gets an entry and is counted among the others; only its
  // reward is zero.
  kills = {"ghost"};
  const KillSummary s = BuildKillSummary(input);
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.entries[0].rewardPerUnit, 0);
  EXPECT_EQ(s.otherCount, 1);
}

TEST(Stars, ThresholdsWithFiftyExactlyGivingNone) {
  struct Case {
    float percent;
    int count;
    bool delayed;
  };
  const Case cases[] = {{100.0f, 3, true}, {120.0f, 3, true}, {99.9f, 2, true}, {50.1f, 2, true},
                        {50.0f, 0, true},  {49.9f, 1, false}, {0.0f, 1, false}};
  for (const Case& c : cases) {
    const StarPlan plan = StarsFor(c.percent, 3);
    EXPECT_EQ(plan.count, c.count) << c.percent;
    // With no stars there is nothing to delay, so the flag in the 50.0 row is not compared.
    if (c.count > 0) {
      EXPECT_EQ(plan.delayed, c.delayed) << c.percent;
    }
  }
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(DamageBalanceTool, ComputesWhenEnabledAndOnKeyA) {
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::InputSystem::Install(runtime.engine());
  platform::GameObject* go = runtime.engine().CreateObject("Tuning");
  // Inactive while the fields are set, because the tool calculates as soon as it is enabled and
  // would otherwise work with its defaults.
  go->SetActive(false);
  auto* tool = go->AddComponent<DamageBalance>();
  tool->setFormula = true;
  tool->maxD = 100;
  tool->d = 60;
  tool->faA = 0.02f;
  go->SetActive(true);
  EXPECT_NEAR(tool->uD, 30.86f, 0.005f);
  EXPECT_NEAR(tool->p, 3.24f, 1e-5f);
  // The old result must stay through a full frame, which shows that a changed field alone triggers
  // nothing.
  tool->d = 100;
  runtime.RunFrame();
  EXPECT_NEAR(tool->uD, 30.86f, 0.005f) << "nothing without the key";
  // Pressed before the frame runs, so that frame sees the key. d now equals maxD, which makes the
  // divisor 1 and the damage 100.
  platform::InputInjector::PressKey(platform::KeyCode::A);
  runtime.RunFrame();
  EXPECT_FLOAT_EQ(tool->uD, 100.0f);
  EXPECT_FLOAT_EQ(tool->p, 1.0f);
}

}  // namespace
}  // namespace kestrel
