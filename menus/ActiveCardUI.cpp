/*
 * Drives a card slot and the card detail sheet with one component; Sheet() finds the sheet.
 * CardScreen gives each slot view its key in prefsname and then calls SetInfo or SetLocked.
 * Tapping a filled slot hands its id and key to the sheet for removal, while a strip tile opens
 * the sheet for equipping. The sheet's buttons change slot keys through CardSlots and then call
 * CreateList, so the screen is rebuilt from what is stored.
 */
#include "menus/ActiveCardUI.h"

#include <string>

#include "cards/CardSlots.h"
#include "cards/PlayerCardManager.h"
#include "menus/CardScreen.h"
#include "menus/CardView.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/Infos.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using platform::PlayerPrefs;

ActiveCardUI* ActiveCardUI::Sheet() {
  MainMenu* menu = MainMenu::instance();
  GO* sheet = menu != nullptr ? menu->mainCardBack.Get() : nullptr;
  return sheet != nullptr ? sheet->GetComponentInChildren<ActiveCardUI>(true) : nullptr;
}

void ActiveCardUI::Awake() {
  menu_ui::OnClick(unlockBtn, this, [this] { BuyClick(); });
  menu_ui::OnClick(selected, this, [this] { SelectCard(); });
  menu_ui::OnClick(equipBtn, this, [this] { BtnEquip(); });
  menu_ui::OnClick(removeBtn, this, [this] { RemoveBtn(); });
  menu_ui::OnClick(okBtn, this, [this] { OKBtn(); });
}

void ActiveCardUI::Start() {
  SetText(priceTxt, std::to_string(price));
}

CardScreen* ActiveCardUI::Screen() const {
  return CardScreen::Of(upgrade);
}

void ActiveCardUI::PlaySfx(const platform::TemplateRef& sfx) {
  if (!sfx.empty())
    platform::Instantiate(sfx.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
}

// Shows an open slot. The id joins the screen's activeID even when empty, so the list gets one
// entry per open slot. CreateList clears that list first; a call outside such a rebuild adds a
// further entry.
void ActiveCardUI::SetInfo(std::string_view id_, bool upgrade_) {
  Show(sub, false);
  id = std::string(id_);
  upgrade = upgrade_;
  support = !upgrade_;
  if (CardScreen* screen = Screen())
    screen->activeID.push_back(id);
  if (id.empty()) {
    SetEmpty();
    return;
  }
  SeSelected();
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  // An id that is not owned leaves card empty but stays in id, so the slot can still be opened and
  // cleared.
  card = cards != nullptr ? cards->GetOwnedCardById(id) : std::nullopt;
  if (!card)
    platform::LogWarning("Card slot \"" + prefsname + "\" holds \"" + id +
                         "\", which is not among the owned cards; it shows as a neutral slot");
  ShowCard(false);
}

void ActiveCardUI::ShowCard(bool withDescriptions) {
  // Filled by position, so the order must follow the members of CardViewTexts. Two swapped handles
  // would still compile and put texts in the wrong places.
  CardViewTexts texts{TittleFA,       TittleEN,        categoryFA,      categoryEN,
                      level,          value1tittle1FA, value1tittle1EN, value1_1,
                      value1tittleFA, value1tittleEN,  value1,          value2tittleFA,
                      value2tittleEN, value2,          desFA,           desEN};
  FillCardView(card ? &*card : nullptr, icon, texts, F01, F02, withDescriptions);
  setcatgory();
}

void ActiveCardUI::setcatgory() {
  TintCategory(card ? &*card : nullptr, {frameCategory, imgTop, imgTopLevelBack}, categoryFA);
}

void ActiveCardUI::SetEmpty() {
  Show(empty, true);
  Show(locked, false);
  Show(selected, false);
}

void ActiveCardUI::SeSelected() {
  Show(selected, true);
  Show(locked, false);
  Show(empty, false);
}

void ActiveCardUI::SetLocked() {
  if (subObj)
    Show(sub, true);
  Show(locked, true);
  Show(empty, false);
  Show(selected, false);
  Show(unlockBtn, false);
  if (lockedText.Get() != nullptr)
    lockedText.Get()->gameObject().SetActive(true);
  SetText(lockedNumText, std::to_string(unlockCardLevel));
  const GameManager* m = GameManager::instance();
  // The flags are tried from small to large, so the first one set decides. With none set the gun
  // stays None, and without a GameManager only such a slot is offered for unlocking.
  CardSlots::Gun gun = CardSlots::Gun::None;
  if (cardSGun)
    gun = CardSlots::Gun::Small;
  else if (cardMGun)
    gun = CardSlots::Gun::Medium;
  else if (cardLGun)
    gun = CardSlots::Gun::Large;
  const bool offered =
      m != nullptr ? CardSlots::UnlockOffered(gun, unlockCardLevel, m->smallGunCurrentLevel,
                                              m->mediumGunCurrentLevel, m->largeGunCurrentLevel)
                   : gun == CardSlots::Gun::None;
  if (offered) {
    Show(unlockBtn, true);
    if (lockedText.Get() != nullptr)
      lockedText.Get()->gameObject().SetActive(false);
  }
}

void ActiveCardUI::BuyClick() {
  // A second press (or a slot opened meanwhile) must not charge again.
  if (prefsname.empty() || PlayerPrefs::HasKey(prefsname))
    return;
  Infos* infos = Infos::Instance();
  MainMenu* menu = MainMenu::instance();
  // A missing Infos counts as too little cash. A balance equal to the price is enough: at price
  // 500, cash 499 shows the notice and 500 buys.
  if (infos == nullptr || infos->cash < price) {
    if (menu != nullptr)
      Show(menu->noCash, true);
    return;
  }
  if (GameManager* m = GameManager::instance())
    m->AddCash(-price);
  else
    infos->cash -= price;
  PlaySfx(Sfx);
  // Having the key is what marks the slot as open: CreateList tests HasKey to choose between
  // SetInfo and SetLocked.
  PlayerPrefs::SetString(prefsname, "");
  SetEmpty();
  if (menu != nullptr)
    menu->SetCurrency();
}

void ActiveCardUI::SelectCard() {
  ActiveCardUI* sheet = Sheet();
  // The sheet is an ActiveCardUI too, so it must not open itself.
  if (sheet == nullptr || sheet == this)
    return;
  if (MainMenu* menu = MainMenu::instance())
    Show(menu->mainCardBack, true);
  sheet->setMainCardRemove(id, upgrade);
  // Must follow setMainCardRemove, because FillSheet clears prefsname; set earlier, the key would
  // be lost and RemoveBtn would have no slot to clear.
  sheet->prefsname = prefsname;
}

void ActiveCardUI::FillSheet(std::string_view id_, bool upgrade_, bool removing) {
  // A sheet left on its no-free-slot notice (closed with Back) opens in its normal look.
  Show(mainCards, true);
  Show(imgPanelInfo, false);
  Show(panelNoEmptySlot, false);
  Show(equipBtn, !removing);
  Show(removeBtn, removing);
  // An empty key makes BtnEquip look for a free slot and keeps RemoveBtn away from the slot of the
  // card shown before.
  prefsname.clear();
  id = std::string(id_);
  upgrade = upgrade_;
  support = !upgrade_;
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  card = cards != nullptr ? cards->GetOwnedCardById(id) : std::nullopt;
  ShowCard(true);
  // A card that is not owned cannot be equipped, but a slot holding one can still be cleared, so
  // removeBtn stays.
  if (!card && !removing)
    Show(equipBtn, false);
}

void ActiveCardUI::setMainCard(std::string_view id_, bool upgrade_) {
  FillSheet(id_, upgrade_, false);
}

void ActiveCardUI::setMainCardRemove(std::string_view id_, bool upgrade_) {
  FillSheet(id_, upgrade_, true);
}

// Picks the target slot and its tab. With no free slot prefsname stays empty, so the next press of
// equipBtn searches again.
void ActiveCardUI::setprefsname() {
  if (!card)
    return;
  ite = CardSlots::TabIndex(card->card().item);
  const auto free = CardSlots::FirstFreeSlot(card->card().item);
  prefsname = free ? std::string(*free) : std::string();
}

void ActiveCardUI::BtnEquip() {
  if (!card)
    return;
  if (prefsname.empty())
    setprefsname();
  CardScreen* screen = Screen();
  static const std::vector<std::string> kNone;
  // The equipped ids go in so that a card already sitting in a slot is refused; prefsname names
  // the slot to fill.
  const CardSlots::EquipOutcome outcome = CardSlots::Equip(
      card->card().item, id, screen != nullptr ? screen->activeID : kNone, prefsname);
  if (outcome.result == CardSlots::EquipResult::AlreadyEquipped)
    return;
  if (outcome.result == CardSlots::EquipResult::Equipped) {
    if (screen != nullptr)
      screen->CreateList(ite);
    if (MainMenu* menu = MainMenu::instance())
      Show(menu->mainCardBack, false);
    PlaySfx(Sfx2);
    return;
  }
  // The remaining outcome swaps the card for the notice and leaves the sheet open until OKBtn.
  Show(mainCards, false);
  Show(imgPanelInfo, true);
}

void ActiveCardUI::RemoveBtn() {
  // A card the player no longer owns keeps the tab of the screen it was opened from.
  if (card)
    ite = CardSlots::TabIndex(card->card().item);
  else if (CardScreen* screen = Screen())
    ite = screen->currenttab;
  // Cleared before the rebuild below, which reads the keys again and would otherwise still show
  // the card.
  if (!prefsname.empty())
    CardSlots::Remove(prefsname);
  if (CardScreen* screen = Screen())
    screen->CreateList(ite);
  if (MainMenu* menu = MainMenu::instance())
    Show(menu->mainCardBack, false);
  PlaySfx(Sfx);
}

void ActiveCardUI::OKBtn() {
  Show(mainCards, true);
  Show(imgPanelInfo, false);
  Show(panelNoEmptySlot, false);
  if (MainMenu* menu = MainMenu::instance())
    Show(menu->mainCardBack, false);
}

}  // namespace kestrel
