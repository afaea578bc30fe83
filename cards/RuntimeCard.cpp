#include "cards/RuntimeCard.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace kestrel {

RuntimeCard::RuntimeCard(std::shared_ptr<const Card> card, int32_t level)
    : baseCard(std::move(card)), currentLevel(level) {
  assert(baseCard && "RuntimeCard needs a catalogue card");
}

float RuntimeCard::GetCurrentValue1() const {
  const std::vector<float>& values = baseCard->Value1Number;
  if (values.empty())
    return 0.0f;
  // In 64 bits so that the lowest level cannot wrap when one is taken off.
  const int64_t last = static_cast<int64_t>(values.size()) - 1;
  const int64_t index = std::clamp<int64_t>(static_cast<int64_t>(currentLevel) - 1, 0, last);
  return values[static_cast<size_t>(index)];
}

std::string RuntimeCard::GetDisplayName() const {
  return baseCard->TitleEN + " (Lv. " + std::to_string(currentLevel) + ")";
}

}  // namespace kestrel
