#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// The card's family: which equip slots and which combat ability code can use it. Stored as a
// 32-bit integer; a value from the server outside the named ones is kept as it came.
enum class Item : int32_t {
  Drone = 0,
  Shooter = 1,
  Rocket = 2,
  Missile = 3,
  SuperWeapon = 4,
  Reinforcement = 5,
};

// How rare the card is in chests and how its frame is coloured. Stored as a 32-bit integer;
// values outside the named ones are kept as they came.
enum class Category : int32_t {
  common = 0,
  rare = 1,
  epic = 2,
  mythic = 3,
  legendary = 4,
};

inline constexpr int kItemCount = 6;
inline constexpr int kCategoryCount = 5;
// Cards have levels 1 to 10; every view and ability reads at most this level.
inline constexpr int32_t kMaxCardLevel = 10;

// The name of an image asset ("" when the card has none, as a card added by the server).
using CardImage = std::string;

// One catalogue entry, as authored or as the server sends it.
struct Card {
  std::string Id;
  Item item = Item::Drone;
  Category category = Category::common;
  std::string Level = "1";
  bool used = false;
  bool achived = false;
  std::string TitleFA;
  std::string TitleEN;
  std::string InfoFA;
  std::string InfoEN;
  std::string Value1TitleFA;
  std::string Value1TitleEN;
  std::vector<std::string> Value1View;
  std::vector<float> Value1Number;
  std::string Value2TitleFA;
  std::string Value2TitleEN;
  std::vector<std::string> Value2View;
  std::vector<float> Value2Number;
  CardImage SmallIcon;
  CardImage MainIcon;
  CardImage inGameIcon;

  // The card views switch to their two-value layout exactly then.
  bool HasSecondValue() const { return !Value2Number.empty(); }
};

// "Drone", "Shooter", ... ; empty for a value outside the family list.
std::string_view ItemName(Item item);
// "DR", "SH", "RO", "MI", "SU", "RE"; empty for a value outside the family list.
std::string_view ItemIdPrefix(Item item);
std::optional<Item> ParseItemName(std::string_view name);

// The English category text: the enumerator's own name ("common" ... "legendary"); empty for a
// value outside 0..4.
std::string_view CategoryName(Category category);
// The Persian category text; nullopt for a value outside 0..4 (a view then sets no text).
std::optional<std::string_view> CategoryTextFA(Category category);
std::optional<Category> ParseCategoryName(std::string_view name);

}  // namespace kestrel
