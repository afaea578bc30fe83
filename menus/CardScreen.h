#pragma once

#include <string>
#include <vector>

#include "cards/Card.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"

namespace kestrel {

class ActiveCardUI;

// What the upgrade and the support card screens share: a tab shows its family's slots on top
// and a strip of card tiles below, rebuilt from the slot keys and the owned cards each time the
// screen is shown and after every action (nothing is cached).
class CardScreen : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<GO> listParent;
  platform::TemplateRef btn_card;
  std::vector<std::string> activeID;
  int currenttab = 0;
  // The tab buttons in tab order, and the slot row each tab shows (only the tab's own is on).
  std::vector<H<GO>> tabButtons, tabPages;

  // Builds the tab: slots from their keys (the last one created empty when absent), then one
  // tile per owned card of the family and placeholders up to the catalogue size plus one.
  void CreateList(int tab);

  // The screen of this kind in the running menu, or nullptr.
  static CardScreen* Of(bool upgradeScreen);

  virtual bool IsUpgradeScreen() const = 0;
  // The slot views of a tab in slot order (entries may be empty handles).
  virtual std::vector<H<ActiveCardUI>> SlotViews(int tab) const = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace kestrel
