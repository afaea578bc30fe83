#pragma once

#include <vector>

#include "menus/CardScreen.h"

namespace kestrel {

// The support card screen: the reinforcement tab (0) shows `supportCardUI*`, the super-weapon
// tab `ReinfCardUI*` (the names were crossed when the screen was first laid out and are kept).
class Support : public CardScreen {
 public:
  H<ActiveCardUI> supportCardUI1, supportCardUI2, supportCardUI3, supportCardUI4, supportCardUI5;
  H<ActiveCardUI> ReinfCardUI1, ReinfCardUI2, ReinfCardUI3, ReinfCardUI4, ReinfCardUI5;

  bool IsUpgradeScreen() const override { return false; }
  std::vector<H<ActiveCardUI>> SlotViews(int tab) const override;
};

}  // namespace kestrel
