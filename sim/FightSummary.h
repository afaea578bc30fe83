#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "combat/EnemyType.h"
#include "platform/base/Result.h"

namespace kestrel {

// What one fight came to, as the simulation command prints it.
struct FightSummary {
  enum class Outcome { Victory, Defeat, Unfinished };
  enum class Cause { None, AllWavesFinished, FriendlyDestroyed, OutOfAmmunition, TimeLimit };

  int32_t level = 0;
  uint64_t seed = 0;
  std::array<int32_t, 3> gunLevels{1, 0, 0};
  Outcome outcome = Outcome::Unfinished;
  Cause cause = Cause::None;
  float levelTime = 0.0f;  // the level clock, seconds
  std::array<int32_t, kEnemyTypeCount> killsByKind{};
  // Small gun, medium gun, large gun.
  std::array<int32_t, 3> shots{};
  std::array<int32_t, 3> hits{};
  std::array<int32_t, 3> ammunitionLeft{};
  float friendlyHpLeft = 0.0f;
  float progressPercent = 0.0f;
  int32_t reward = 0;
  int32_t score = 0;
  int32_t stars = 0;
  int64_t frames = 0;
  double simulatedSeconds = 0.0;
  double wallSeconds = 0.0;
  // SHA-256 of the final state (positions and health of everything left, counters, outcome).
  std::string stateHash;

  int32_t totalKills() const;
  double simulatedPerWallSecond() const;
};

std::string_view OutcomeName(FightSummary::Outcome outcome);
std::string_view CauseName(FightSummary::Cause cause);

// Human-readable, one fact per line.
std::string FormatSummaryText(const FightSummary& summary);
// One JSON object, two-space indented.
std::string FormatSummaryJson(const FightSummary& summary);
// Reads what FormatSummaryJson wrote (a worker process hands its fights back this way); a
// field that is missing or out of range is an error naming it.
platform::Result<FightSummary> ParseSummaryJson(std::string_view text);

}  // namespace kestrel
