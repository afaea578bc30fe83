/*
 * Maps each card family to a fixed list of preference keys and reads or changes the slot state
 * held under them. The class keeps no data of its own, so each call goes back to PlayerPrefs and
 * sees what the previous one wrote. Unlock and EnsureLastSlotOpen create a key, Equip fills one
 * that exists and Remove blanks it. No function here deletes a key, so an opened slot stays open.
 */
#include "cards/CardSlots.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/base/PlayerPrefs.h"

namespace kestrel {

using platform::PlayerPrefs;

namespace {

// These strings are the stored keys themselves, so a changed spelling would make a player's filled
// slot read as locked. The order counts too: FirstFreeSlot searches from the front and
// EnsureLastSlotOpen opens the last entry.
constexpr std::array<std::string_view, 5> kDrone = {"upgradDrone1", "upgradDrone2", "upgradDrone3",
                                                    "upgradDrone4", "upgradDrone5"};
constexpr std::array<std::string_view, 4> kShooter = {"upgradShooter1", "upgradShooter2",
                                                      "upgradShooter3", "upgradShooter4"};
constexpr std::array<std::string_view, 4> kRocket = {"upgradRocket1", "upgradRocket2",
                                                     "upgradRocket3", "upgradRocket4"};
constexpr std::array<std::string_view, 4> kMissile = {"upgradMissile1", "upgradMissile2",
                                                      "upgradMissile3", "upgradMissile4"};
constexpr std::array<std::string_view, 5> kSuperWeapon = {
    "upgradSuperWeapon1", "upgradSuperWeapon2", "upgradSuperWeapon3", "upgradSuperWeapon4",
    "upgradSuperWeapon5"};
// Slots 4 and 5 were stored as "upgrads..." from the first release on; players' slots live
// under these keys.
constexpr std::array<std::string_view, 5> kReinforcement = {
    "upgradReinforcement1", "upgradReinforcement2", "upgradReinforcement3", "upgradsReinforcement4",
    "upgradsReinforcement5"};

// The size test must come first, because std::equal is given no end for `b`. The casts are needed
// because std::tolower is undefined for a negative char.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// GetString gives "" for a locked slot as well, so only HasKey tells the two states apart.
bool IsOpenAndEmpty(std::string_view key) {
  return PlayerPrefs::HasKey(key) && PlayerPrefs::GetString(key).empty();
}

}  // namespace

std::span<const std::string_view> CardSlots::Keys(Item family) {
  switch (family) {
    case Item::Drone:
      return kDrone;
    case Item::Shooter:
      return kShooter;
    case Item::Rocket:
      return kRocket;
    case Item::Missile:
      return kMissile;
    case Item::SuperWeapon:
      return kSuperWeapon;
    case Item::Reinforcement:
      return kReinforcement;
  }
  // An Item can hold a number outside the named families, since the server reader casts integers
  // to it. The empty span makes loops over the keys do nothing.
  return {};
}

// The two screens number their tabs separately, so Drone and Reinforcement both give 0. Going back
// through FamilyOfTab therefore needs the screen as well.
int CardSlots::TabIndex(Item family) {
  switch (family) {
    case Item::Drone:
      return 0;
    case Item::Shooter:
      return 1;
    case Item::Rocket:
      return 2;
    case Item::Missile:
      return 3;
    case Item::SuperWeapon:
      return 1;
    case Item::Reinforcement:
      return 0;
  }
  return 0;
}

Item CardSlots::FamilyOfTab(bool upgradeScreen, int tab) {
  if (!upgradeScreen)
    return tab == 0 ? Item::Reinforcement : Item::SuperWeapon;
  switch (tab) {
    case 0:
      return Item::Drone;
    case 1:
      return Item::Shooter;
    case 2:
      return Item::Rocket;
    default:
      return Item::Missile;
  }
}

std::vector<std::string> CardSlots::StoredValues(Item family) {
  std::vector<std::string> values;
  for (std::string_view key : Keys(family)) values.push_back(PlayerPrefs::GetString(key));
  return values;
}

std::vector<std::string> CardSlots::EquippedIds(Item family) {
  std::vector<std::string> ids;
  for (std::string_view key : Keys(family)) {
    std::string value = PlayerPrefs::GetString(key);
    // Skipped slots close up, so an index here is not a slot number: with slots "", "DR01" the id
    // lands at index 0.
    if (!value.empty())
      ids.push_back(std::move(value));
  }
  return ids;
}

void CardSlots::EnsureLastSlotOpen(Item family) {
  std::span<const std::string_view> keys = Keys(family);
  // The HasKey test keeps a card already in the last slot from being blanked.
  if (!keys.empty() && !PlayerPrefs::HasKey(keys.back()))
    PlayerPrefs::SetString(keys.back(), "");
}

std::optional<std::string_view> CardSlots::FirstFreeSlot(Item family) {
  for (std::string_view key : Keys(family)) {
    if (IsOpenAndEmpty(key))
      return key;
  }
  return std::nullopt;
}

CardSlots::EquipOutcome CardSlots::Equip(Item family, std::string_view id,
                                         const std::vector<std::string>& activeIds,
                                         std::string_view chosenKey) {
  for (const std::string& active : activeIds) {
    if (EqualsIgnoringCase(active, id))
      return {EquipResult::AlreadyEquipped, {}};
  }
  std::optional<std::string_view> key;
  // A chosen key that is locked ends in NoFreeSlot; it does not fall back to another slot. A
  // chosen slot that already holds a card is overwritten.
  if (!chosenKey.empty() && PlayerPrefs::HasKey(chosenKey))
    key = chosenKey;
  else if (chosenKey.empty())
    key = FirstFreeSlot(family);
  if (!key)
    return {EquipResult::NoFreeSlot, {}};
  PlayerPrefs::SetString(*key, id);
  return {EquipResult::Equipped, std::string(*key)};
}

bool CardSlots::Remove(std::string_view key) {
  // Writing "" to an absent key would create it and so open a locked slot without payment.
  if (key.empty() || !PlayerPrefs::HasKey(key))
    return false;
  PlayerPrefs::SetString(key, "");
  return true;
}

bool CardSlots::UnlockOffered(Gun gun, int32_t unlockLevel, int32_t smallLevel, int32_t mediumLevel,
                              int32_t largeLevel) {
  switch (gun) {
    case Gun::None:
      return true;
    // The bound is inclusive and only the named gun counts: with `unlockLevel` 5, a small level of
    // 5 passes and 4 does not.
    case Gun::Small:
      return smallLevel >= unlockLevel;
    case Gun::Medium:
      return mediumLevel >= unlockLevel;
    case Gun::Large:
      return largeLevel >= unlockLevel;
  }
  return false;
}

CardSlots::UnlockResult CardSlots::Unlock(std::string_view key, int32_t price, int32_t& cash) {
  // Tested before the cash, so an open slot reports AlreadyOpen even to a player who could not
  // pay.
  if (PlayerPrefs::HasKey(key))
    return UnlockResult::AlreadyOpen;
  if (cash < price)
    return UnlockResult::NotEnoughCash;
  // Cash equal to the price is enough and leaves 0. Only the caller's variable changes; the slot
  // key is all that is stored here.
  cash -= price;
  PlayerPrefs::SetString(key, "");
  return UnlockResult::Unlocked;
}

}  // namespace kestrel
