#pragma once

#include <cstdint>
#include <optional>

namespace kestrel {

// The small gun's damage balance of a level (also the shape of the second set).
struct SmallGunBalance {
  bool setFormula = false;
  int32_t maxD = 0;  // the level's reference damage
  int32_t d = 0;     // the gun's raw damage
  float faA = 0.0f;
  float faB = 0.0f;
  int32_t finD = 125;  // cap
  int32_t minHP = 40;  // floor of the reference
};

struct SmallGunResult {
  float damage = 0.0f;
  float uD = 0.0f;
  std::optional<float> p;  // the divisor, when the penalty was computed
};

// The small gun's per-shot damage. A divisor at or below 0 (only possible with a negative faB)
// is replaced by 1 with a warning, so the result stays finite.
SmallGunResult CalcSmallGun(const SmallGunBalance& b);

// The medium (rocket) and large gun balance: G current gun damage, M the level's maximum, F
// the fixed maximum.
struct HeavyGunBalance {
  bool setFormula = false;
  float G = 0.0f;
  float M = 0.0f;
  float F = 0.0f;
};

struct HeavyGunResult {
  float damage = 0.0f;
  std::optional<float> factor1;
  std::optional<float> factor2;
};

// A level maximum at or below 0 with G <= M would divide by zero: the result is then
// max(0, min(G, F)) with a warning.
HeavyGunResult CalcHeavyGun(const HeavyGunBalance& b);

// All three guns empty.
inline bool IsOutOfAmmo(int32_t sg, int32_t mg, int32_t lg) {
  return sg <= 0 && mg <= 0 && lg <= 0;
}

}  // namespace kestrel
