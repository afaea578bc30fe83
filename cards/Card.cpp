/*
 * Translates card families and categories to text and back through two constant tables, where a
 * row's index is the enumerator's number. Lookups by value test the range first, because a card
 * may hold a number outside the named ones; lookups by name scan the same table and cast the row
 * index back to the enum. Input without a row gives an empty result and no error.
 */
#include "cards/Card.h"

#include <array>

namespace kestrel {
namespace {

struct ItemInfo {
  std::string_view name;
  std::string_view prefix;
};

// Rows must stay in enumerator order. Too few rows would still compile and leave empty names at
// the end.
constexpr std::array<ItemInfo, kItemCount> kItems = {{
    {"Drone", "DR"},
    {"Shooter", "SH"},
    {"Rocket", "RO"},
    {"Missile", "MI"},
    {"SuperWeapon", "SU"},
    {"Reinforcement", "RE"},
}};

struct CategoryInfo {
  std::string_view name;
  std::string_view textFA;
};

constexpr std::array<CategoryInfo, kCategoryCount> kCategories = {{
    {"common", "رایج"},
    {"rare", "ویژه"},
    {"epic", "کمیاب"},
    {"mythic", "نایاب"},
    {"legendary", "حماسی"},
}};

// The signed comparison rejects negatives before the callers cast to size_t, where -1 would become
// a huge index. For six items, 0 to 5 pass and 6 fails.
template <class E, size_t N>
bool InRange(E value) {
  const auto i = static_cast<int32_t>(value);
  return i >= 0 && i < static_cast<int32_t>(N);
}

}  // namespace

std::string_view ItemName(Item item) {
  return InRange<Item, kItemCount>(item) ? kItems[static_cast<size_t>(item)].name : "";
}

std::string_view ItemIdPrefix(Item item) {
  return InRange<Item, kItemCount>(item) ? kItems[static_cast<size_t>(item)].prefix : "";
}

// The match is exact and case-sensitive: "Rocket" gives row 2, "rocket" gives nullopt.
std::optional<Item> ParseItemName(std::string_view name) {
  for (size_t i = 0; i < kItems.size(); ++i) {
    if (kItems[i].name == name)
      return static_cast<Item>(i);
  }
  return std::nullopt;
}

std::string_view CategoryName(Category category) {
  return InRange<Category, kCategoryCount>(category)
             ? kCategories[static_cast<size_t>(category)].name
             : "";
}

std::optional<std::string_view> CategoryTextFA(Category category) {
  if (!InRange<Category, kCategoryCount>(category))
    return std::nullopt;
  return kCategories[static_cast<size_t>(category)].textFA;
}

std::optional<Category> ParseCategoryName(std::string_view name) {
  for (size_t i = 0; i < kCategories.size(); ++i) {
    if (kCategories[i].name == name)
      return static_cast<Category>(i);
  }
  return std::nullopt;
}

}  // namespace kestrel
