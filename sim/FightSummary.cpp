/*
 * Turns a fight summary into readable text or JSON and reads the JSON back. The writer and the
 * reader share the outcome and cause names and the gun keys, so a change to one of those strings
 * affects both and makes JSON written earlier unreadable in that field. Figures worked out from
 * other fields, such as the kill total and the speed, are written for convenience but not read
 * back. The reader goes through the whole document and reports the first problem it met.
 */
#include "sim/FightSummary.h"

#include <cstdio>

#include "platform/base/Json.h"
#include "platform/base/TextFormat.h"

namespace kestrel {

using platform::Json;

int32_t FightSummary::totalKills() const {
  int32_t n = 0;
  for (int32_t k : killsByKind) n += k;
  return n;
}

// 120 simulated seconds in 0.5 wall seconds give 240. A summary without measured wall time gives 0
// instead of dividing by zero.
double FightSummary::simulatedPerWallSecond() const {
  return wallSeconds > 0.0 ? simulatedSeconds / wallSeconds : 0.0;
}

// The returned text is also the value stored in JSON, which ParseSummaryJson compares against, so
// each outcome needs a distinct name.
std::string_view OutcomeName(FightSummary::Outcome outcome) {
  switch (outcome) {
    case FightSummary::Outcome::Victory:
      return "victory";
    case FightSummary::Outcome::Defeat:
      return "defeat";
    case FightSummary::Outcome::Unfinished:
      break;
  }
  return "unfinished";
}

// As with the outcomes, these texts are data as well as display: the reader finds a cause by
// comparing against them.
std::string_view CauseName(FightSummary::Cause cause) {
  switch (cause) {
    case FightSummary::Cause::AllWavesFinished:
      return "all waves finished";
    case FightSummary::Cause::FriendlyDestroyed:
      return "friendly unit destroyed";
    case FightSummary::Cause::OutOfAmmunition:
      return "out of ammunition";
    case FightSummary::Cause::TimeLimit:
      return "time limit reached";
    case FightSummary::Cause::None:
      break;
  }
  return "none";
}

namespace {
// Both arrays follow the order small, medium, large used by the per-gun arrays of the summary. The
// names appear only in the text form, while the keys are part of the JSON format.
const char* const kGunNames[3] = {"small gun", "medium gun", "large gun"};
const char* const kGunKeys[3] = {"small", "medium", "large"};
}  // namespace

std::string FormatSummaryText(const FightSummary& s) {
  std::string out;
  char line[256];
  // Each call formats into the one shared buffer and appends it, so a piece longer than 255
  // characters is cut. Arguments go to a C variadic function, so they must match the format
  // exactly and strings must be passed as char pointers.
  auto add = [&](const char* fmt, auto... args) {
    std::snprintf(line, sizeof line, fmt, args...);
    out += line;
  };
  add("level %d, seed %llu, guns %d,%d,%d\n", s.level, static_cast<unsigned long long>(s.seed),
      s.gunLevels[0], s.gunLevels[1], s.gunLevels[2]);
  // The names are string views, which promise no terminator, so they are copied into strings for
  // %s. Those temporaries live until the add call has returned, long enough for its use of the
  // pointers.
  add("outcome: %s (%s)\n", std::string(OutcomeName(s.outcome)).c_str(),
      std::string(CauseName(s.cause)).c_str());
  add("level time: %s s\n", platform::FormatNumber(s.levelTime, "F2").c_str());
  add("progress: %s %%, friendly hit points left: %s\n",
      platform::FormatNumber(s.progressPercent, "F1").c_str(),
      platform::FormatNumber(s.friendlyHpLeft, "F0").c_str());
  add("kills: %d\n", s.totalKills());
  // The loop index doubles as the enemy type's value, so the types must run from 0 to
  // kEnemyTypeCount - 1 without gaps. Types with no kills get no line.
  for (int32_t i = 0; i < kEnemyTypeCount; ++i) {
    if (s.killsByKind[static_cast<size_t>(i)] > 0) {
      add("  %-18s %d\n", std::string(EnemyTypeName(static_cast<EnemyType>(i))).c_str(),
          s.killsByKind[static_cast<size_t>(i)]);
    }
  }
  for (int g = 0; g < 3; ++g) {
    add("%-10s shots %d, hits %d, ammunition left %d\n", kGunNames[g], s.shots[g], s.hits[g],
        s.ammunitionLeft[g]);
  }
  add("reward: %d, score: %d, stars: %d\n", s.reward, s.score, s.stars);
  add("frames: %lld, simulated %s s in %s s wall time (%s simulated s per wall s)\n",
      static_cast<long long>(s.frames), platform::FormatNumber(s.simulatedSeconds, "F1").c_str(),
      platform::FormatNumber(s.wallSeconds, "F3").c_str(),
      platform::FormatNumber(s.simulatedPerWallSecond(), "F0").c_str());
  add("state hash: %s\n", s.stateHash.c_str());
  return out;
}

std::string FormatSummaryJson(const FightSummary& s) {
  Json j = Json::object();
  j["level"] = s.level;
  j["seed"] = s.seed;
  j["guns"] = Json::array({s.gunLevels[0], s.gunLevels[1], s.gunLevels[2]});
  j["outcome"] = std::string(OutcomeName(s.outcome));
  j["cause"] = std::string(CauseName(s.cause));
  j["levelTime"] = platform::FloatToJson(s.levelTime);
  j["progressPercent"] = platform::FloatToJson(s.progressPercent);
  j["friendlyHpLeft"] = platform::FloatToJson(s.friendlyHpLeft);
  Json kills = Json::object();
  // Kinds with no kills are left out. Reading back gives the same counts, because the reader
  // starts from an array of zeros.
  for (int32_t i = 0; i < kEnemyTypeCount; ++i) {
    if (s.killsByKind[static_cast<size_t>(i)] > 0)
      kills[std::string(EnemyTypeName(static_cast<EnemyType>(i)))] =
          s.killsByKind[static_cast<size_t>(i)];
  }
  j["kills"] = std::move(kills);
  j["totalKills"] = s.totalKills();
  Json guns = Json::object();
  for (int g = 0; g < 3; ++g) {
    Json gun = Json::object();
    gun["shots"] = s.shots[g];
    gun["hits"] = s.hits[g];
    gun["ammunitionLeft"] = s.ammunitionLeft[g];
    guns[kGunKeys[g]] = std::move(gun);
  }
  j["weapons"] = std::move(guns);
  j["reward"] = s.reward;
  j["score"] = s.score;
  j["stars"] = s.stars;
  j["frames"] = s.frames;
  j["simulatedSeconds"] = s.simulatedSeconds;
  j["wallSeconds"] = s.wallSeconds;
  j["simulatedSecondsPerWallSecond"] = s.simulatedPerWallSecond();
  j["stateHash"] = s.stateHash;
  return platform::DumpIndented(j, 2);
}

// Parsing does not stop at a bad field: a default stands in, the rest is read, and the error is
// returned at the end. A summary is therefore handed out only when nothing was noted as missing.
platform::Result<FightSummary> ParseSummaryJson(std::string_view text) {
  platform::Result<Json> parsed = platform::ParseJson(text, "fight summary");
  if (!parsed)
    return parsed.error();
  const Json& j = parsed.value();
  FightSummary s;
  std::string missing;
  // Takes an optional and keeps only the first key that had no value. If both "level" and "score"
  // are absent, the error names "level", because it is asked for first. The default it returns is
  // never seen by the caller, since the noted key turns the result into an error.
  auto need = [&missing](const char* key, auto value) {
    if (!value && missing.empty())
      missing = key;
    return value.value_or(typename decltype(value)::value_type{});
  };
  s.level = need("level", platform::JsonInt(j, "level"));
  s.seed = static_cast<uint64_t>(need("seed", platform::JsonInt64(j, "seed")));
  const std::string outcome = need("outcome", platform::JsonString(j, "outcome"));
  const std::string cause = need("cause", platform::JsonString(j, "cause"));
  // Tries each value's own name, so there is no second table of strings to keep in step. A new
  // outcome or cause must be added to these lists to be readable.
  for (auto o : {FightSummary::Outcome::Victory, FightSummary::Outcome::Defeat,
                 FightSummary::Outcome::Unfinished})
    if (OutcomeName(o) == outcome)
      s.outcome = o;
  for (auto c : {FightSummary::Cause::None, FightSummary::Cause::AllWavesFinished,
                 FightSummary::Cause::FriendlyDestroyed, FightSummary::Cause::OutOfAmmunition,
                 FightSummary::Cause::TimeLimit})
    if (CauseName(c) == cause)
      s.cause = c;
  // The array must have exactly three entries, which keeps the loop's indexing within bounds.
  // Presence is tested before indexing because j is const and cannot create an absent key.
  if (j.contains("guns") && j["guns"].is_array() && j["guns"].size() == 3) {
    for (size_t g = 0; g < 3; ++g) s.gunLevels[g] = platform::AsInt(j["guns"][g]).value_or(0);
  } else if (missing.empty()) {
    missing = "guns";
  }
  s.levelTime = need("levelTime", platform::JsonFloat(j, "levelTime"));
  s.progressPercent = need("progressPercent", platform::JsonFloat(j, "progressPercent"));
  s.friendlyHpLeft = need("friendlyHpLeft", platform::JsonFloat(j, "friendlyHpLeft"));
  if (j.contains("kills") && j["kills"].is_object()) {
    for (const auto& [name, count] : j["kills"].items()) {
      // Names that match no enemy type are skipped, so the index is always one of a known type.
      if (std::optional<EnemyType> type = EnemyTypeFromName(name))
        s.killsByKind[static_cast<size_t>(*type)] = platform::AsInt(count).value_or(0);
    }
  }
  if (j.contains("weapons") && j["weapons"].is_object()) {
    const Json& w = j["weapons"];
    for (int g = 0; g < 3; ++g) {
      // A gun without its own object is noted with its path, such as "weapons.medium", and the
      // loop carries on with the next gun.
      if (!w.contains(kGunKeys[g]) || !w[kGunKeys[g]].is_object()) {
        if (missing.empty())
          missing = std::string("weapons.") + kGunKeys[g];
        continue;
      }
      const Json& gun = w[kGunKeys[g]];
      s.shots[g] = platform::JsonInt(gun, "shots").value_or(0);
      s.hits[g] = platform::JsonInt(gun, "hits").value_or(0);
      s.ammunitionLeft[g] = platform::JsonInt(gun, "ammunitionLeft").value_or(0);
    }
  } else if (missing.empty()) {
    missing = "weapons";
  }
  s.reward = need("reward", platform::JsonInt(j, "reward"));
  s.score = need("score", platform::JsonInt(j, "score"));
  s.stars = need("stars", platform::JsonInt(j, "stars"));
  s.frames = need("frames", platform::JsonInt64(j, "frames"));
  s.simulatedSeconds = need("simulatedSeconds", platform::JsonDouble(j, "simulatedSeconds"));
  s.wallSeconds = need("wallSeconds", platform::JsonDouble(j, "wallSeconds"));
  s.stateHash = need("stateHash", platform::JsonString(j, "stateHash"));
  // Checked only after the last field, so every need call above has had its chance to note a key.
  if (!missing.empty())
    return platform::Error{"fight summary: \"" + missing + "\" is missing or out of range"};
  return s;
}

}  // namespace kestrel
