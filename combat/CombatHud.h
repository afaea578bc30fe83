#pragma once

#include <string>
#include <vector>

#include "platform/core/ComponentRegistry.h"

namespace kestrel {

struct KillSummary;

// What the level controller asks of the combat HUD (GameMenuHandler implements it and installs
// itself while it lives). Without a HUD the fight still runs and ends; only drawing is skipped.
class CombatHud {
 public:
  virtual ~CombatHud();

  static CombatHud* Current();
  static void Install(CombatHud* hud);
  // Clears the entry only if it still names `hud`.
  static void Uninstall(CombatHud* hud);

  // The distinct unit icons of the level, shown on the start panel.
  virtual void SetEnemyStartList(const std::vector<std::string>& icons) = 0;
  // Draws the friendly unit's health bar at `fill` (current / maximum hit points).
  virtual void SetFirendlyHpBar(float fill) = 0;
  // Shows the progress percent and keeps it as the success percentage for the stars.
  virtual void CheckProgressPercent(float percent) = 0;
  // Redraws the ammunition counts; the HUD then calls LevelHandler::StartCheckAmmo.
  virtual void SetAmmoText() = 0;
  // The end of the fight: show the currency bar, hide the in-game controls and the crosshair,
  // fill both end panels from `summary`, and (after the first second) the panel with its stars.
  // `Die` tells a lost level's cause (friendly unit destroyed, else out of ammunition).
  virtual void ShowOutcome(bool victory, bool Die, const KillSummary& summary) = 0;
  // The enemy pointer marker template, used by units of the first three levels.
  virtual platform::TemplateRef EnemyPointerTemplate() const = 0;
};

}  // namespace kestrel
