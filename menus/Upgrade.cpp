/*
 * Maps a tab number to its card slots: five for drones, four for the others, with any number
 * besides 0 to 2 giving the missile slots.
 */
#include "menus/Upgrade.h"

namespace kestrel {

std::vector<Upgrade::H<ActiveCardUI>> Upgrade::SlotViews(int tab) const {
  switch (tab) {
    case 0:
      return {DroneCardUI1, DroneCardUI2, DroneCardUI3, DroneCardUI4, DroneCardUI5};
    case 1:
      return {ShooterCardUI1, ShooterCardUI2, ShooterCardUI3, ShooterCardUI4};
    case 2:
      return {rocketCardUI1, rocketCardUI2, rocketCardUI3, rocketCardUI4};
    default:
      return {missileCardUI1, missileCardUI2, missileCardUI3, missileCardUI4};
  }
}

}  // namespace kestrel
