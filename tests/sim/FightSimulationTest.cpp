/*
 * Plays whole fights with the autopilot on the shipped content and checks what they leave behind.
 * Options builds the settings and Play runs one session from Begin to its summary; the tests then
 * compare summaries, read the stored missions or look at live objects. A session's Begin loads the
 * level content, so LevelContent::Current() is read only after a fight or a direct load. The last
 * test plays every level with two sets of guns and prints a table of the results.
 */
#include "sim/FightSimulation.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "cards/CardDatabase.h"
#include "combat/HpBar.h"
#include "combat/LevelContent.h"
#include "enemies/Enemy.h"
#include "missions/MissionStore.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/TextFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"

namespace kestrel {
namespace {

FightOptions Options(int level, uint64_t seed, std::array<int32_t, 3> guns) {
  FightOptions o;
  o.level = level;
  o.seed = seed;
  o.guns = guns;
  o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  o.maxSeconds = 600.0f;
  return o;
}

// Begin is checked without a fatal assertion, since a function that returns a value cannot use
// one, so Run is called even after a failed Begin. The message is read only on failure, because a
// good status has no error.
FightSummary Play(const FightOptions& options) {
  FightSession session(options);
  platform::Status begun = session.Begin();
  EXPECT_TRUE(begun.ok()) << (begun.ok() ? "" : begun.error().message);
  return session.Run();
}

constexpr std::array<int32_t, 3> kBestGuns{15, 15, 10};
constexpr std::array<int32_t, 3> kFirstGuns{1, 0, 0};

class FightSimulationTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override { platform::SetLogEcho(true); }
};

TEST_F(FightSimulationTest, ShippedContentLoadsWithoutProblems) {
  platform::HeadlessRuntime runtime;
  RegisterGameComponents();
  const platform::ContentErrors errors =
      LoadFightContent(std::string(KESTREL_SOURCE_DIR) + "/content");
  // Each problem becomes a failure of its own, so one run lists them all. Warnings fail the test
  // as well.
  for (const platform::ContentError& e : errors) ADD_FAILURE() << e.ToString();
  for (const platform::ContentError& w : LevelContent::Current().warnings())
    ADD_FAILURE() << "warning: " << w.ToString();
  EXPECT_TRUE(platform::TemplateLibrary::Instance().Contains("CombatHud"));
  EXPECT_GT(CardDatabase::Shared()->size(), 0u);
}

TEST_F(FightSimulationTest, SameSeedSameFightToTheBit) {
  const FightSummary a = Play(Options(2, 5, kBestGuns));
  const FightSummary b = Play(Options(2, 5, kBestGuns));
  // Both fights must come to an end, so the comparison covers whole fights and not two that were
  // cut off.
  EXPECT_NE(a.outcome, FightSummary::Outcome::Unfinished);
  EXPECT_EQ(a.stateHash, b.stateHash);
  EXPECT_EQ(a.frames, b.frames);
  // Exact equality on purpose, even for times: a tolerance would hide a drift between two equal
  // runs. The fields after the hash help to show what differed.
  EXPECT_EQ(a.levelTime, b.levelTime);
  EXPECT_EQ(a.shots, b.shots);
  EXPECT_EQ(a.hits, b.hits);
  EXPECT_EQ(a.killsByKind, b.killsByKind);
  EXPECT_EQ(a.reward, b.reward);
  EXPECT_EQ(a.score, b.score);
  // Keeps two fights in which nothing happened from passing.
  EXPECT_GT(a.totalKills(), 0);
}

TEST_F(FightSimulationTest, MissionRecordsAreStoredAfterTheFight) {
  platform::ScopedTempDataFolder folder;
  FightOptions o = Options(1, 1, kBestGuns);
  o.privateDataFolder = false;  // keep what the fight stores in this test's folder
  const FightSummary s = Play(o);
  ASSERT_EQ(s.outcome, FightSummary::Outcome::Victory);
  EXPECT_EQ(s.stars, 3);
  EXPECT_EQ(platform::PlayerPrefs::GetInt("Level"), 1) << "the first completion is recorded";
  std::optional<MissionList> stored = ReadStoredMissions(1);
  ASSERT_TRUE(stored.has_value());
  // The list is indexed from 0 while the stored missions are asked for by level number, so level 1
  // is entry 0.
  const auto& authored = LevelContent::Current().levels()[0]->LevelMissions;
  ASSERT_EQ(stored->missions.size(), authored.size());
  int active = 0;
  for (size_t i = 0; i < authored.size(); ++i) {
    EXPECT_EQ(stored->missions[i].id, authored[i].id);
    if (!stored->missions[i].active)
      continue;
    ++active;
    // Ids are trimmed before the comparison, so spaces around an authored id do not make a check
    // drop out.
    const std::string_view id = platform::Trim(stored->missions[i].id);
    if (id == "M02") {
      EXPECT_EQ(stored->missions[i].currentValue, s.totalKills());
    }
    if (id == "M01") {
      EXPECT_EQ(stored->missions[i].currentValue, 100);
    }
    if (id == "M06") {
      // The cast drops the fraction: with 257 hit points left, 25.7 becomes 25.
      EXPECT_EQ(stored->missions[i].currentValue, static_cast<int>(s.friendlyHpLeft / 10.0f));
    }
  }
  // Three missions are active, or all of them when fewer are authored: a level with two expects
  // two.
  EXPECT_EQ(active, std::min<int>(3, static_cast<int>(authored.size())));
}

TEST_F(FightSimulationTest, EarlyLevelPointersFollowTheirUnits) {
  FightSession session(Options(1, 1, kBestGuns));
  ASSERT_TRUE(session.Begin().ok());
  // Runs at most 150 frames and keeps the session alive, because the enemies are inspected in the
  // middle of the fight.
  for (int frame = 0; frame < 150 && session.Step(); ++frame) {
  }
  int pointed = 0;
  for (Enemy* enemy : platform::FindObjectsOfType<Enemy>()) {
    platform::GameObject* pointer = enemy->currentPointer.Get();
    // An enemy may be without a pointer; the count after the loop makes sure that at least one had
    // it.
    if (pointer == nullptr)
      continue;
    ++pointed;
    HpBar* bar = pointer->GetComponentInChildren<HpBar>(true);
    ASSERT_NE(bar, nullptr) << "the HUD's pointer template has no health bar to follow with";
    EXPECT_EQ(bar->target.Get(), &enemy->gameObject());
  }
  EXPECT_GT(pointed, 0);
}

TEST_F(FightSimulationTest, EveryLevelWithTheAutopilot) {
  FightOptions probe = Options(1, 1, kBestGuns);
  // The number of levels is known only once a session has begun. This one ends with the lambda,
  // and the count is returned by value.
  const size_t levels = [&] {
    FightSession s(probe);
    EXPECT_TRUE(s.Begin().ok());
    return LevelContent::Current().levels().size();
  }();
  // With no levels the loop below would not run and the test would pass without a fight.
  ASSERT_GE(levels, 1u);
  std::printf(
      "\n  level | guns      | outcome  | cause                   | time   | kills | shots S/M/L   "
      "| stars\n");
  int wins = 0;
  for (size_t level = 1; level <= levels; ++level) {
    FightSummary best{}, first{};
    for (const auto& guns : {kBestGuns, kFirstGuns}) {
      const FightSummary s = Play(Options(static_cast<int>(level), 1, guns));
      std::printf("  %5zu | %2d,%2d,%2d  | %-8s | %-23s | %6.1f | %5d | %3d/%2d/%2d    | %d\n",
                  level, guns[0], guns[1], guns[2], std::string(OutcomeName(s.outcome)).c_str(),
                  std::string(CauseName(s.cause)).c_str(), s.levelTime, s.totalKills(), s.shots[0],
                  s.shots[1], s.shots[2], s.stars);
      EXPECT_NE(s.outcome, FightSummary::Outcome::Unfinished) << "level " << level;
      (guns == kBestGuns ? best : first) = s;
    }
    wins += best.outcome == FightSummary::Outcome::Victory ? 1 : 0;
    EXPECT_EQ(best.outcome, FightSummary::Outcome::Victory) << "level " << level;
    // Better guns must never get less far than the first ones, even where both sets lose.
    EXPECT_GE(best.progressPercent, first.progressPercent) << "level " << level;
    // The hardest level must ask for upgrades: a fresh player's guns cannot finish it.
    if (level == levels) {
      EXPECT_EQ(first.outcome, FightSummary::Outcome::Defeat) << "level " << level;
    }
  }
  std::printf("  won with the best guns: %d of %zu\n", wins, levels);
}

}  // namespace
}  // namespace kestrel
