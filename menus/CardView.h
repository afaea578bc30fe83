#pragma once

#include <initializer_list>

#include "cards/RuntimeCard.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class GameObject;
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The texts a card view fills; the slot views, the detail sheet and the chest room lay a card
// out the same way.
struct CardViewTexts {
  platform::Handle<platform::Text> titleFA, titleEN, categoryFA, categoryEN, level;
  platform::Handle<platform::Text> value1Caption1FA, value1Caption1EN, value1Single;
  platform::Handle<platform::Text> value1CaptionFA, value1CaptionEN, value1, value2CaptionFA,
      value2CaptionEN, value2;
  platform::Handle<platform::Text> desFA, desEN;
};

// Fills a view from `card`: icon, titles, category name, level and the one- or two-value layout
// at the card's level. Without a card (an id the player does not own) the texts are cleared and
// the one-value layout is shown, so nothing of a previous card stays on the view.
void FillCardView(const RuntimeCard* card, const platform::Handle<platform::Image>& icon,
                  const CardViewTexts& texts, const platform::Handle<platform::GameObject>& f01,
                  const platform::Handle<platform::GameObject>& f02, bool withDescriptions);

// Tints the images with the card's category colour (the main menu's colours) and writes the
// Persian category text; without a card the images go neutral white.
void TintCategory(const RuntimeCard* card,
                  std::initializer_list<platform::Handle<platform::Image>> images,
                  const platform::Handle<platform::Text>& categoryFA);

}  // namespace kestrel
