#include "cards/RuntimeCard.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace kestrel {

RuntimeCard::RuntimeCard(std::shared_ptr<const Card> card, int32_t level)
    : baseCard(std::move(card)), currentLevel(level) {
  assert(baseCard && "RuntimeCard needs a catalogue card");
}

namespace {

// The entry of `level` in a non-empty list: past the end the last, below 1 the first.
size_t ClampedIndex(size_t size, int32_t level) {
  // In 64 bits so that the lowest level cannot wrap when one is taken off.
  const int64_t last = static_cast<int64_t>(size) - 1;
  return static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(level) - 1, 0, last));
}

std::string ViewAt(const std::vector<std::string>& views, int32_t level) {
  return views.empty() ? std::string() : views[ClampedIndex(views.size(), level)];
}

}  // namespace

float RuntimeCard::GetCurrentValue1() const {
  const std::vector<float>& values = baseCard->Value1Number;
  if (values.empty())
    return 0.0f;
  return values[ClampedIndex(values.size(), currentLevel)];
}

std::string RuntimeCard::GetValue1View() const {
  return ViewAt(baseCard->Value1View, currentLevel);
}

std::string RuntimeCard::GetValue2View() const {
  return ViewAt(baseCard->Value2View, currentLevel);
}

std::string RuntimeCard::GetDisplayName() const {
  return baseCard->TitleEN + " (Lv. " + std::to_string(currentLevel) + ")";
}

}  // namespace kestrel
