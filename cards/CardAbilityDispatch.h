#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrel {

// The combat abilities of equipped cards are found by the card's id: each ability component
// keeps a table of its operations named exactly as the cards they serve, so adding an ability
// is adding one row. These helpers are shared by the five ability components.

enum class AbilityLookup { Blank, Ran, NotFound };

// The name with surrounding white space removed; empty for a blank name.
std::string_view TrimAbilityName(std::string_view name);

template <class T>
struct AbilityEntry {
  std::string_view id;
  void (T::*op)();
};

// Runs the operation of `self` named `name` (exact and case-sensitive after trimming).
template <class T, class Table>
AbilityLookup DispatchAbility(T& self, const Table& table, std::string_view name) {
  const std::string_view trimmed = TrimAbilityName(name);
  if (trimmed.empty())
    return AbilityLookup::Blank;
  for (const AbilityEntry<T>& entry : table) {
    if (entry.id == trimmed) {
      (self.*entry.op)();
      return AbilityLookup::Ran;
    }
  }
  return AbilityLookup::NotFound;
}

// The first value of the owned card `id` at its level (clamped to the card's list); nullopt
// when the player does not own the card or no card manager exists.
std::optional<float> OwnedCardValue1(std::string_view id);

// value1 truncated towards zero, saturated to the int32 range.
int32_t TruncValue(float value1);
// `length` shortened by `percent` percent. The factor never goes below 0, so a card of 100 or
// more makes the length 0 (always ready) rather than negative.
float ShortenByPercent(float length, float percent);
// `radius` grown by `percent` percent; a negative result is held at 0.
float GrowByPercent(float radius, float percent);

}  // namespace kestrel
