#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cards/Card.h"

namespace kestrel {

// A catalogue card at the level the player has it: made whenever a screen or ability asks for a
// card and never stored, so it holds the level as it was when made.
class RuntimeCard {
 public:
  explicit RuntimeCard(std::shared_ptr<const Card> card, int32_t level = 1);

  std::shared_ptr<const Card> baseCard;
  int32_t currentLevel = 1;

  const Card& card() const { return *baseCard; }

  // The first value at the current level: 0 without first values; otherwise the entry of the
  // level, a level past the list giving the last entry and one below 1 the first.
  float GetCurrentValue1() const;
  // The display strings of the two values at the current level, read by the same clamped rule
  // (a server card with a short list shows its last entry); "" without a list.
  std::string GetValue1View() const;
  std::string GetValue2View() const;
  // "<English title> (Lv. <level>)".
  std::string GetDisplayName() const;
};

}  // namespace kestrel
