/*
 * Adds one round to the chosen gun's count and refreshes the ammunition text.
 */
#include "weapons/ProjectileAbilityRun.h"

#include <limits>

#include "combat/CombatHud.h"
#include "combat/LevelHandler.h"

namespace kestrel {

void AddRound(LevelGun gun) {
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr)
    return;
  // A full counter stays put, since one more would overflow.
  int32_t& count = gun == LevelGun::Small ? level->smallGun : level->mediumGun;
  if (count < std::numeric_limits<int32_t>::max())
    ++count;
  if (CombatHud* hud = CombatHud::Current())
    hud->SetAmmoText();
}

}  // namespace kestrel
