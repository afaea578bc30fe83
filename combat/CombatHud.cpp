/*
 * Keeps one unowned pointer to the current HUD; a later Install replaces it, and the destructor
 * clears it.
 */
#include "combat/CombatHud.h"

namespace kestrel {

namespace {
CombatHud* g_hud = nullptr;
}  // namespace

CombatHud::~CombatHud() {
  Uninstall(this);
}
CombatHud* CombatHud::Current() {
  return g_hud;
}
void CombatHud::Install(CombatHud* hud) {
  g_hud = hud;
}
void CombatHud::Uninstall(CombatHud* hud) {
  if (g_hud == hud)
    g_hud = nullptr;
}

}  // namespace kestrel
