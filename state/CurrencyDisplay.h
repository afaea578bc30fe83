#pragma once

namespace kestrel {

// A screen that shows the currencies and refreshes them on request: the main menu's refresh
// (clamps, redraws and sends) or the combat HUD's refresh (redraws and saves).
class CurrencyDisplay {
 public:
  virtual ~CurrencyDisplay();
  virtual void SetCurrency() = 0;
};

}  // namespace kestrel
