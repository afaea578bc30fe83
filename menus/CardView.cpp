/*
 * Writes a card's icon, texts and category colour into the handles a slot, sheet or tile passes
 * in. FillCardView leaves categoryFA alone for a real card, and TintCategory writes it along with
 * the colour, so a full card view needs both. Neither keeps any state.
 */
#include "menus/CardView.h"

#include <string>

#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;

void FillCardView(const RuntimeCard* card, const platform::Handle<platform::Image>& icon,
                  const CardViewTexts& t, const platform::Handle<platform::GameObject>& f01,
                  const platform::Handle<platform::GameObject>& f02, bool withDescriptions) {
  // A missing card blanks the texts, so nothing stays from the card shown before, and then gets a
  // question mark as its title. The icon is not touched.
  if (card == nullptr) {
    for (const auto* text :
         {&t.titleFA, &t.titleEN, &t.categoryFA, &t.categoryEN, &t.level, &t.value1Caption1FA,
          &t.value1Caption1EN, &t.value1Single, &t.value1CaptionFA, &t.value1CaptionEN, &t.value1,
          &t.value2CaptionFA, &t.value2CaptionEN, &t.value2, &t.desFA, &t.desEN})
      SetText(*text, "");
    SetText(t.titleEN, "?");
    Show(f01, true);
    Show(f02, false);
    return;
  }
  const Card& c = card->card();
  if (platform::Image* image = icon.Get(); image != nullptr && !c.SmallIcon.empty())
    image->sprite = c.SmallIcon;
  SetText(t.titleFA, c.TitleFA);
  SetText(t.titleEN, c.TitleEN);
  SetText(t.categoryEN, CategoryName(c.category));
  const std::string lvl = std::to_string(card->currentLevel);
  SetText(t.level, lvl);
  // One value uses the f01 layout and two values use f02. Only the texts of the layout shown are
  // written; the hidden one may hold old values.
  if (!c.HasSecondValue()) {
    Show(f01, true);
    Show(f02, false);
    SetText(t.value1Caption1FA, c.Value1TitleFA);
    SetText(t.value1Caption1EN, c.Value1TitleEN);
    SetText(t.value1Single, card->GetValue1View());
  } else {
    SetText(t.value2CaptionFA, c.Value2TitleFA);
    SetText(t.value2CaptionEN, c.Value2TitleEN);
    SetText(t.value2, card->GetValue2View());
    SetText(t.value1CaptionFA, c.Value1TitleFA);
    SetText(t.value1CaptionEN, c.Value1TitleEN);
    SetText(t.value1, card->GetValue1View());
    Show(f02, true);
    Show(f01, false);
  }
  // Slots pass false, so their description texts keep what they had.
  if (withDescriptions) {
    SetText(t.desFA, c.InfoFA);
    SetText(t.desEN, c.InfoEN);
  }
}

void TintCategory(const RuntimeCard* card,
                  std::initializer_list<platform::Handle<platform::Image>> images,
                  const platform::Handle<platform::Text>& categoryFA) {
  // White stays when there is no card, no menu or no matching category.
  platform::Color colour{1, 1, 1, 1};
  const MainMenu* menu = MainMenu::instance();
  if (card != nullptr && menu != nullptr) {
    switch (card->card().category) {
      case Category::common:
        colour = menu->commonColor;
        break;
      case Category::rare:
        colour = menu->rareColor;
        break;
      case Category::epic:
        colour = menu->epicColor;
        break;
      case Category::mythic:
        colour = menu->mythicColor;
        break;
      case Category::legendary:
        colour = menu->legendaryColor;
        break;
      default:
        break;
    }
  }
  for (const auto& h : images) {
    if (platform::Image* image = h.Get())
      image->SetColor(colour);
  }
  // In ActiveCardUI::ShowCard, FillCardView has already blanked categoryFA for a missing card.
  if (card == nullptr)
    return;
  // A category without a text leaves the old one in place.
  if (std::optional<std::string_view> fa = CategoryTextFA(card->card().category))
    SetText(categoryFA, *fa);
}

}  // namespace kestrel
