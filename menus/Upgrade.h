#pragma once

#include <vector>

#include "menus/CardScreen.h"

namespace kestrel {

// The upgrade card screen: drone, shooter, rocket and missile tabs.
class Upgrade : public CardScreen {
 public:
  H<ActiveCardUI> DroneCardUI1, DroneCardUI2, DroneCardUI3, DroneCardUI4, DroneCardUI5;
  H<ActiveCardUI> ShooterCardUI1, ShooterCardUI2, ShooterCardUI3, ShooterCardUI4;
  H<ActiveCardUI> rocketCardUI1, rocketCardUI2, rocketCardUI3, rocketCardUI4;
  H<ActiveCardUI> missileCardUI1, missileCardUI2, missileCardUI3, missileCardUI4;

  bool IsUpgradeScreen() const override { return true; }
  std::vector<H<ActiveCardUI>> SlotViews(int tab) const override;
};

}  // namespace kestrel
