/*
 * Feeds the component's own fields to CalcSmallGun and copies the outcome back.
 */
#include "combat/DamageBalance.h"

#include "combat/DamageFormula.h"
#include "platform/input/Input.h"

namespace kestrel {

void DamageBalance::Calc() {
  const SmallGunResult r = CalcSmallGun({setFormula, maxD, d, faA, faB, finD, minHP});
  uD = r.uD;
  // Without a computed divisor, p keeps its earlier value.
  if (r.p)
    p = *r.p;
}

void DamageBalance::OnEnable() {
  Calc();
}

void DamageBalance::Update() {
  if (platform::Input::GetKeyDown(platform::KeyCode::A))
    Calc();
}

}  // namespace kestrel
