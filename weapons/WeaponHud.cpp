/*
 * Keeps the current HUD in one borrowed global pointer that is never deleted here.
 */
#include "weapons/WeaponHud.h"

namespace kestrel {

namespace {
WeaponHud* g_current = nullptr;
}

WeaponHud::~WeaponHud() {
  Uninstall(this);
}

WeaponHud* WeaponHud::Current() {
  return g_current;
}
void WeaponHud::Install(WeaponHud* hud) {
  g_current = hud;
}
void WeaponHud::Uninstall(WeaponHud* hud) {
  // An old HUD destroyed late must not remove its successor.
  if (g_current == hud)
    g_current = nullptr;
}

}  // namespace kestrel
