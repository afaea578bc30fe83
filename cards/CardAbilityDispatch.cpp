/*
 * Holds the parts of ability dispatch that need no template: trimming names, looking up an owned
 * card's first value, and turning that value into a whole number or a percentage change.
 */
#include "cards/CardAbilityDispatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "cards/PlayerCardManager.h"

namespace kestrel {

namespace {
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
}  // namespace

std::string_view TrimAbilityName(std::string_view name) {
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  return name;
}

std::optional<float> OwnedCardValue1(std::string_view id) {
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  if (cards == nullptr)
    return std::nullopt;
  std::optional<RuntimeCard> card = cards->GetOwnedCardById(id);
  if (!card)
    return std::nullopt;
  return card->GetCurrentValue1();
}

int32_t TruncValue(float value1) {
  if (std::isnan(value1))
    return 0;
  const float t = std::trunc(value1);
  // 2147483520 is the largest float below 2^31. Casting a float beyond the int32 range is
  // undefined, so both ends are settled before the cast.
  if (t >= 2147483520.0f)
    return std::numeric_limits<int32_t>::max();
  if (t <= -2147483648.0f)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

float ShortenByPercent(float length, float percent) {
  // A length of 4 shortened by 25 percent gives 3.
  const float factor = std::max(0.0f, 1.0f - percent / 100.0f);
  return length * factor;
}

float GrowByPercent(float radius, float percent) {
  return std::max(0.0f, radius * (1.0f + percent / 100.0f));
}

}  // namespace kestrel
