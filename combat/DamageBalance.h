#pragma once

#include <cstdint>

#include "platform/core/Component.h"

namespace kestrel {

// A tuning aid for the small gun's damage balance: computes the level formula when enabled and
// again whenever A is pressed, keeping only the result and divisor. It has no effect on play.
class DamageBalance : public platform::Component {
 public:
  bool setFormula = false;
  int32_t maxD = 0;
  int32_t d = 0;
  float uD = 0.0f;
  float p = 0.0f;
  float faA = 0.0f;
  float faB = 0.0f;
  int32_t finD = 125;
  int32_t minHP = 40;

  void Calc();

  void OnEnable() override;
  void Update() override;
};

}  // namespace kestrel
