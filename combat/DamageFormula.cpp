/*
 * Turns a gun's raw damage into the damage a level allows, lowering it the further the gun falls
 * short of the level's reference. The functions keep no state and report through their result,
 * whose optional fields are filled only when the penalty was computed. Unusable inputs are logged
 * and replaced.
 */
#include "combat/DamageFormula.h"

#include <algorithm>
#include <string>

#include "platform/base/Log.h"

namespace kestrel {

namespace {

// The penalty divisor; a divisor at or below 0 would turn the damage negative or infinite.
float Divisor(const SmallGunBalance& b) {
  const int32_t gap = b.maxD - b.d;
  // With maxD 100, d 80, faA 0.05 and faB 0, the gap is 20, base is 2 and the divisor 4;
  // CalcSmallGun then gives 100 / 4 = 25 under the default finD and minHP.
  const float base = b.faA * static_cast<float>(gap) + 1.0f;
  float p = b.faB + base * base;
  // Written as a negation so that NaN is caught too.
  if (!(p > 0.0f)) {
    platform::LogWarning("Damage formula divisor " + std::to_string(p) +
                         " is not positive (faB = " + std::to_string(b.faB) +
                         "); using 1 instead.");
    p = 1.0f;
  }
  return p;
}

}  // namespace

SmallGunResult CalcSmallGun(const SmallGunBalance& b) {
  SmallGunResult r;
  float result = 0.0f;
  if (!b.setFormula) {
    result = static_cast<float>(b.d);
  } else if (b.maxD > b.finD) {
    if (b.maxD >= b.d) {
      r.p = Divisor(b);
      result = static_cast<float>(b.finD) / *r.p;
    } else {
      result = static_cast<float>(b.finD);
    }
  } else {
    if (b.maxD >= b.d) {
      r.p = Divisor(b);
      result = static_cast<float>(std::max(b.maxD, b.minHP)) / *r.p;
    } else {
      result = static_cast<float>(b.d);
    }
  }
  r.uD = result;
  // The cap also covers the raw damage used when setFormula is off.
  if (result > static_cast<float>(b.finD)) {
    result = static_cast<float>(b.finD);
    r.uD = result;
  }
  r.damage = result;
  return r;
}

HeavyGunResult CalcHeavyGun(const HeavyGunBalance& b) {
  HeavyGunResult r;
  if (!b.setFormula) {
    r.damage = std::min(b.F, b.G);
  } else if (b.G > b.M) {
    r.damage = b.M > b.F ? b.F : std::min(b.G, b.F);
  } else if (!(b.M > 0.0f)) {
    platform::LogWarning("Gun damage balance has a level maximum of " + std::to_string(b.M) +
                         "; using the gun's own damage.");
    r.damage = std::max(0.0f, std::min(b.G, b.F));
  } else {
    // factor2 comes to G / M. With G 50, M 100 and F 80 it is 0.5, and the damage is 50 * (80 *
    // 0.25) / 100 = 10.
    const float factor1 = (b.M - b.G) / b.M;
    const float factor2 = 1.0f - factor1;
    r.factor1 = factor1;
    r.factor2 = factor2;
    r.damage = (b.G * (std::min(b.M, b.F) * (factor2 * factor2))) / b.M;
  }
  return r;
}

}  // namespace kestrel
