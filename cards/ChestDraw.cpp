/*
 * Draws a chest's cards up front, then steps through them tap by tap. After Prepare, OnTap and
 * CompleteReveal alternate, with `count_` serving as both the number revealed and the index of the
 * next card.
 */
#include "cards/ChestDraw.h"

#include "cards/PlayerCardManager.h"
#include "platform/base/Log.h"

namespace kestrel {

ChestBox ChestDraw::BoxForType(int chestType) {
  if (chestType == 1)
    return ChestBox::Gold;
  if (chestType == 2)
    return ChestBox::Silver;
  return ChestBox::Bronze;
}

void ChestDraw::Prepare(PlayerCardManager& cards, int chestType, int num) {
  cards_.clear();
  count_ = 0;
  pending_ = false;
  for (int i = 0; i < num; ++i) {
    std::optional<std::string> id = cards.AddRandomCardWeighted(chestType);
    // A draw without a result is skipped, so max() can end up below `num`.
    if (!id)
      continue;
    std::optional<RuntimeCard> card = cards.GetOwnedCardById(*id);
    if (!card)
      continue;
    platform::LogInfo("You received: " + card->GetDisplayName());
    cards_.push_back(std::move(*card));
  }
}

ChestDraw::Tap ChestDraw::OnTap() {
  if (pending_)
    return Tap::Ignored;
  if (count_ >= max())
    return Tap::Close;
  pending_ = true;
  return Tap::Reveal;
}

const RuntimeCard* ChestDraw::Pending() const {
  // OnTap sets `pending_` only while `count_` is below max(), which keeps this index in range.
  return pending_ ? &cards_[static_cast<size_t>(count_)] : nullptr;
}

void ChestDraw::CompleteReveal() {
  if (!pending_)
    return;
  pending_ = false;
  ++count_;
}

std::string ChestDraw::CounterText() const {
  return std::to_string(count_) + "/" + std::to_string(max());
}

}  // namespace kestrel
