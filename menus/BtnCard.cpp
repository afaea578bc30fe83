/*
 * Shows a card on a strip tile and opens the detail sheet when it is tapped. SetInfo stores the id
 * and screen kind that BtnClicked later hands to the sheet; SetDeactive clears the id, so a
 * placeholder opens nothing.
 */
#include "menus/BtnCard.h"

#include <string>

#include "menus/ActiveCardUI.h"
#include "menus/CardView.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;

void BtnCard::Awake() {
  menu_ui::OnClick(H<GO>(&gameObject()), this, [this] { BtnClicked(); });
}

void BtnCard::SetInfo(const RuntimeCard& card, bool upgrade_) {
  Show(deAvtive, false);
  Show(active, true);
  id = card.card().Id;
  upgrade = upgrade_;
  SetText(lvl, std::to_string(card.currentLevel));
  SetText(tittleFA, card.card().TitleFA);
  SetText(tittleEN, card.card().TitleEN);
  SetText(categoryEN, CategoryName(card.card().category));
  // A card without an icon keeps the picture the tile already has.
  if (platform::Image* image = sprite.Get(); image != nullptr && !card.card().SmallIcon.empty())
    image->sprite = card.card().SmallIcon;
  // Also writes the categoryFA text, which is why only categoryEN is set above.
  TintCategory(&card, {frameCategory, topLevelBack}, categoryFA);
  menu_ui::SetInteractable(H<GO>(&gameObject()), true);
}

void BtnCard::SetDeactive() {
  Show(deAvtive, true);
  Show(active, false);
  id.clear();
  menu_ui::SetInteractable(H<GO>(&gameObject()), false);
}

void BtnCard::BtnClicked() {
  if (id.empty())
    return;
  ActiveCardUI* sheet = ActiveCardUI::Sheet();
  if (sheet == nullptr)
    return;
  if (MainMenu* menu = MainMenu::instance())
    Show(menu->mainCardBack, true);
  sheet->setMainCard(id, upgrade);
}

}  // namespace kestrel
