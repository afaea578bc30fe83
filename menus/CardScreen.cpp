/*
 * Rebuilds a card tab from the stored slot keys and the owned cards, on enabling and whenever a
 * tab button or the detail sheet calls CreateList. Slots come first, collecting the equipped ids
 * in activeID, and then the old tiles are replaced. Upgrade and Support supply their kind and slot
 * views, and Of finds the running one.
 */
#include "menus/CardScreen.h"

#include "cards/CardSlots.h"
#include "cards/PlayerCardManager.h"
#include "menus/ActiveCardUI.h"
#include "menus/BtnCard.h"
#include "menus/MenuUi.h"
#include "menus/Support.h"
#include "menus/Upgrade.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Transform.h"

namespace kestrel {

using platform::PlayerPrefs;

CardScreen* CardScreen::Of(bool upgradeScreen) {
  if (upgradeScreen)
    return platform::SingleInstance<Upgrade>::Get();
  return platform::SingleInstance<Support>::Get();
}

void CardScreen::Awake() {
  for (size_t i = 0; i < tabButtons.size(); ++i) {
    // Copied into the lambda, so each button keeps its own tab number after the loop.
    const int tab = static_cast<int>(i);
    menu_ui::OnClick(tabButtons[i], this, [this, tab] { CreateList(tab); });
  }
  // The casts are valid only if IsUpgradeScreen returns true in Upgrade and false in Support.
  if (IsUpgradeScreen())
    platform::SingleInstance<Upgrade>::Claim(static_cast<Upgrade&>(*this));
  else
    platform::SingleInstance<Support>::Claim(static_cast<Support&>(*this));
}

void CardScreen::OnDestroy() {
  if (IsUpgradeScreen())
    platform::SingleInstance<Upgrade>::Release(static_cast<Upgrade&>(*this));
  else
    platform::SingleInstance<Support>::Release(static_cast<Support&>(*this));
}

void CardScreen::OnEnable() {
  CreateList(currenttab);
}

void CardScreen::CreateList(int tab) {
  currenttab = tab;
  // Emptied first because SetInfo appends; old ids left here would make removed cards look
  // equipped.
  activeID.clear();
  const bool upgradeScreen = IsUpgradeScreen();
  for (size_t i = 0; i < tabPages.size(); ++i)
    menu_ui::Show(tabPages[i], CardSlots::FamilyOfTab(upgradeScreen, static_cast<int>(i)) ==
                                   CardSlots::FamilyOfTab(upgradeScreen, tab));
  const Item family = CardSlots::FamilyOfTab(upgradeScreen, tab);
  // Must come before the HasKey tests, or a last slot without a key would show as locked.
  CardSlots::EnsureLastSlotOpen(family);
  const auto keys = CardSlots::Keys(family);
  const std::vector<H<ActiveCardUI>> views = SlotViews(tab);
  for (size_t i = 0; i < keys.size(); ++i) {
    ActiveCardUI* view = i < views.size() ? views[i].Get() : nullptr;
    if (view == nullptr) {
      // The slot still counts for the equip check, or a card could sit in two slots.
      if (PlayerPrefs::HasKey(keys[i]))
        activeID.push_back(PlayerPrefs::GetString(keys[i]));
      continue;
    }
    // Set before SetInfo or SetLocked, since the slot's buttons and its warning use this key.
    view->prefsname = std::string(keys[i]);
    if (PlayerPrefs::HasKey(keys[i]))
      view->SetInfo(PlayerPrefs::GetString(keys[i]), upgradeScreen);
    else
      view->SetLocked();
  }

  GO* parent = listParent.Get();
  if (parent == nullptr)
    return;
  for (platform::Transform* child : parent->transform().children())
    platform::Destroy(&child->gameObject());
  if (btn_card.empty())
    return;
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  std::vector<RuntimeCard> owned;
  int inCatalogue = 0;
  if (cards != nullptr) {
    owned = cards->GetCardsByItem(family);
    inCatalogue = cards->GetItemCountInDatabase(family);
  }
  // With 5 cards in the catalogue and 2 owned, 6 tiles are made: 2 filled and 4 placeholders.
  // Without a card manager there is a single placeholder.
  for (int i = 0; i < inCatalogue + 1; ++i) {
    GO* tileObject = platform::Instantiate(btn_card.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                           &parent->transform());
    BtnCard* tile = tileObject != nullptr ? tileObject->GetComponent<BtnCard>() : nullptr;
    if (tile == nullptr) {
      platform::LogError("Card screen: tile template \"" + btn_card.name +
                         "\" has no BtnCard; the strip stays incomplete");
      return;
    }
    if (static_cast<size_t>(i) < owned.size())
      tile->SetInfo(owned[static_cast<size_t>(i)], upgradeScreen);
    else
      tile->SetDeactive();
  }
}

}  // namespace kestrel
