#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrel {

// The unit kinds. The integer values are authored data (templates may give the number).
enum class EnemyType : int32_t {
  Soldier = 0,
  Gunship = 1,
  Tank01 = 2,
  Tank02 = 3,
  Tank03 = 4,
  Tank04 = 5,
  TruckSoldier = 6,
  TruckFuel = 7,
  TruckSSMS = 8,
  HelicopterCarryer = 9,
  Boat = 10,
  Ship = 11,
  QuadCopter = 12,
  Torpidor = 13,
  Drons = 14,
};

inline constexpr int32_t kEnemyTypeCount = 15;

// Header-only so that the level code, which reads unit kinds from templates, needs no link
// dependency on the unit library.
inline constexpr std::array<std::string_view, kEnemyTypeCount> kEnemyTypeNames = {
    "Soldier", "Gunship",      "Tank01",     "Tank02",    "Tank03",
    "Tank04",  "TruckSoldier", "TruckFuel",  "TruckSSMS", "HelicopterCarryer",
    "Boat",    "Ship",         "QuadCopter", "Torpidor",  "Drons"};

inline std::string_view EnemyTypeName(EnemyType type) {
  const auto i = static_cast<int32_t>(type);
  return i >= 0 && i < kEnemyTypeCount ? kEnemyTypeNames[i] : std::string_view("Unknown");
}

inline std::optional<EnemyType> EnemyTypeFromName(std::string_view name) {
  for (int32_t i = 0; i < kEnemyTypeCount; ++i) {
    if (kEnemyTypeNames[i] == name)
      return static_cast<EnemyType>(i);
  }
  return std::nullopt;
}

}  // namespace kestrel
