#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/base/Json.h"
#include "platform/base/Result.h"

namespace kestrel {

// The authored parameters of one gun: first values at level 1, what each further level adds,
// the highest level the upgrade screen allows and the ammunition cap.
struct GunParameters {
  int32_t firstNum = 0;
  int32_t firstUpgradeCost = 0;
  int32_t firstUpgradeDamage = 0;
  int32_t numX = 0;
  int32_t upgradeCostX = 0;
  int32_t upgradeDamageX = 0;
  int32_t max = 0;
  int32_t numMax = 0;

  friend bool operator==(const GunParameters&, const GunParameters&) = default;
};

// What a gun at a given level carries into a fight, costs to upgrade and hits for.
struct GunValues {
  int32_t num = 0;            // ammunition, capped at numMax
  int32_t upgradeCost = 0;    // price of the next upgrade
  int32_t upgradeDamage = 0;  // raw damage

  friend bool operator==(const GunValues&, const GunValues&) = default;
};

// Linear in the level: first + step * (level - 1), ammunition capped at numMax. There is no
// lower limit, so level 0 (not unlocked) gives the first value minus one step. Results that
// would leave the 32-bit range (a hand-edited level) saturate instead of wrapping.
GunValues DeriveGunValues(const GunParameters& gun, int32_t level);

// The three guns as authored in content/guns.json: one object whose members are the game
// manager's authored gun fields by name ("firstNumS", ..., "upgradeDamageXl", "LNumMax").
struct GunTable {
  static constexpr std::string_view kFileName = "guns.json";

  GunParameters small;
  GunParameters medium;
  GunParameters large;

  // Every member must be present, an integer in the 32-bit range and not negative; maxima are
  // at least 1; unknown members are refused. Problems are reported together, one per line,
  // as "file: JSON path: what is wrong".
  static platform::Result<GunTable> Parse(const platform::Json& document, std::string_view file);
  static platform::Result<GunTable> Load(const std::filesystem::path& path);

  // The table the game manager takes its authored values from when it wakes. Unset until the
  // start-up loads it; a game manager that wakes without one keeps its template's values.
  static const std::optional<GunTable>& Current();
  static void SetCurrent(std::optional<GunTable> table);
  // Loads `<contentFolder>/guns.json` and makes it current; on failure the current table is
  // left as it was and the error names the file and every problem.
  static platform::Status LoadCurrent(const std::filesystem::path& contentFolder);

  friend bool operator==(const GunTable&, const GunTable&) = default;
};

}  // namespace kestrel
