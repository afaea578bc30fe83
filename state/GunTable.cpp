/*
 * Reads the gun parameters from a JSON file, checks them against a fixed member list, and derives
 * a gun's values for a level. LoadCurrent reads, parses and validates before it installs the
 * process-wide table, so an error at any stage leaves the previous table in place.
 */
#include "state/GunTable.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>

#include "platform/base/ContentFile.h"

namespace kestrel {

using platform::Error;
using platform::Json;
using platform::Result;
using platform::Status;

namespace {

// Clamping happens in 64 bits, before the narrowing cast could wrap the value.
int32_t Saturate(int64_t value) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(value, lo, hi));
}

// first + step * (level - 1) without overflow: |step| and |level - 1| are below 2^32, so the
// product fits in 64 bits.
int32_t Linear(int32_t first, int32_t step, int32_t level) {
  // Level 1 gives `first` itself: with first 100 and step 50, level 3 gives 100 + 50 * 2 = 200.
  // Level 0 gives one step less than `first`, here 50.
  return Saturate(int64_t{first} + int64_t{step} * (int64_t{level} - 1));
}

// Ties a JSON name to its place in the table: `gun` selects the gun and `field` the value within
// it, so one loop in Parse can check and fill everything.
struct Member {
  std::string_view name;
  GunParameters GunTable::*gun;
  int32_t GunParameters::*field;
  // Inclusive; the level maxima need at least 1, the other parameters may be 0.
  int32_t minimum;
};

// The authored names as the game manager declares them (the large gun's damage step is
// spelled "upgradeDamageXl").
constexpr std::array<Member, 24> kMembers{{
    {"firstNumS", &GunTable::small, &GunParameters::firstNum, 0},
    {"firstUpgradeCostS", &GunTable::small, &GunParameters::firstUpgradeCost, 0},
    {"firstUpgradeDamageS", &GunTable::small, &GunParameters::firstUpgradeDamage, 0},
    {"numXS", &GunTable::small, &GunParameters::numX, 0},
    {"upgradeCostXS", &GunTable::small, &GunParameters::upgradeCostX, 0},
    {"upgradeDamageXS", &GunTable::small, &GunParameters::upgradeDamageX, 0},
    {"SMax", &GunTable::small, &GunParameters::max, 1},
    {"SNumMax", &GunTable::small, &GunParameters::numMax, 0},
    {"firstNumM", &GunTable::medium, &GunParameters::firstNum, 0},
    {"firstUpgradeCostM", &GunTable::medium, &GunParameters::firstUpgradeCost, 0},
    {"firstUpgradeDamageM", &GunTable::medium, &GunParameters::firstUpgradeDamage, 0},
    {"numXM", &GunTable::medium, &GunParameters::numX, 0},
    {"upgradeCostXM", &GunTable::medium, &GunParameters::upgradeCostX, 0},
    {"upgradeDamageXM", &GunTable::medium, &GunParameters::upgradeDamageX, 0},
    {"MMax", &GunTable::medium, &GunParameters::max, 1},
    {"MNumMax", &GunTable::medium, &GunParameters::numMax, 0},
    {"firstNumL", &GunTable::large, &GunParameters::firstNum, 0},
    {"firstUpgradeCostL", &GunTable::large, &GunParameters::firstUpgradeCost, 0},
    {"firstUpgradeDamageL", &GunTable::large, &GunParameters::firstUpgradeDamage, 0},
    {"numXL", &GunTable::large, &GunParameters::numX, 0},
    {"upgradeCostXL", &GunTable::large, &GunParameters::upgradeCostX, 0},
    {"upgradeDamageXl", &GunTable::large, &GunParameters::upgradeDamageX, 0},
    {"LMax", &GunTable::large, &GunParameters::max, 1},
    {"LNumMax", &GunTable::large, &GunParameters::numMax, 0},
}};

// The table is created empty on the first call, so it does not depend on the order of static
// initialisation.
std::optional<GunTable>& CurrentTable() {
  static std::optional<GunTable> table;
  return table;
}

}  // namespace

// Only the count has an authored cap. With firstNum 10, numX 2 and numMax 15, level 3 gives 14 and
// level 4 gives 15 instead of 16. Price and damage stop only at the int32 limits, and the level is
// not checked against `max`.
GunValues DeriveGunValues(const GunParameters& gun, int32_t level) {
  GunValues v;
  v.num = std::min(Linear(gun.firstNum, gun.numX, level), gun.numMax);
  v.upgradeCost = Linear(gun.firstUpgradeCost, gun.upgradeCostX, level);
  v.upgradeDamage = Linear(gun.firstUpgradeDamage, gun.upgradeDamageX, level);
  return v;
}

Result<GunTable> GunTable::Parse(const Json& document, std::string_view file) {
  const std::string where(file);
  if (!document.is_object())
    return Error{where + ": $: expected an object of gun parameters"};
  // Problems are collected rather than returned one by one, so a single run reports every bad
  // entry.
  std::vector<std::string> problems;
  GunTable table;
  for (const Member& m : kMembers) {
    const std::string path = "$." + std::string(m.name);
    const Json* value = platform::JsonMember(document, m.name);
    if (value == nullptr) {
      problems.push_back(where + ": " + path + ": missing");
      continue;
    }
    // Authored numbers must be real JSON integers; text is a typo here, not a legacy form.
    if (!value->is_number_integer()) {
      problems.push_back(where + ": " + path + ": expected an integer, got " + value->dump());
      continue;
    }
    const std::optional<int32_t> number = platform::AsInt(*value);
    if (!number) {
      problems.push_back(where + ": " + path + ": " + value->dump() +
                         " is outside the 32-bit range");
      continue;
    }
    if (*number < m.minimum) {
      problems.push_back(where + ": " + path + ": " + std::to_string(*number) +
                         " is below the least allowed value " + std::to_string(m.minimum));
      continue;
    }
    (table.*m.gun).*m.field = *number;
  }
  // Looks the other way, for keys that are not in the list. A misspelt "SMaxx" is therefore
  // reported twice: SMax as missing and SMaxx as unknown.
  for (auto it = document.begin(); it != document.end(); ++it) {
    const bool known = std::any_of(kMembers.begin(), kMembers.end(),
                                   [&](const Member& m) { return m.name == it.key(); });
    if (!known)
      problems.push_back(where + ": $." + it.key() + ": unknown gun parameter");
  }
  // One problem is enough to discard the partly filled table; the messages are joined one per
  // line.
  if (!problems.empty()) {
    std::string message;
    for (const std::string& p : problems) {
      if (!message.empty())
        message += '\n';
      message += p;
    }
    return Error{message};
  }
  return table;
}

Result<GunTable> GunTable::Load(const std::filesystem::path& path) {
  Result<std::string> text = platform::ReadContentFile(path);
  if (!text)
    return text.error();
  Result<Json> document = platform::ParseJson(*text, path.string());
  if (!document)
    return document.error();
  return Parse(*document, path.string());
}

// Returns a reference to the shared slot, so a later SetCurrent changes what a holder of it sees.
const std::optional<GunTable>& GunTable::Current() {
  return CurrentTable();
}

void GunTable::SetCurrent(std::optional<GunTable> table) {
  CurrentTable() = std::move(table);
}

Status GunTable::LoadCurrent(const std::filesystem::path& contentFolder) {
  Result<GunTable> table = Load(contentFolder / kFileName);
  if (!table)
    return table.error();
  // A GameManager that is already awake keeps its own copy of the parameters; Awake is where it
  // picks up this table.
  SetCurrent(*table);
  return Status::Ok();
}

}  // namespace kestrel
