#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cards/Card.h"

namespace kestrel {

// The equip slots of each card family, kept as preferences keys holding card ids: an absent key
// is a locked slot, "" an open empty one, anything else the id of the card in it. The screens
// and the combat abilities read and write the slots only through here, so the odd key spellings
// ("upgradsReinforcement4") live in one place.
class CardSlots {
 public:
  // The slot keys of a family in slot order; empty for a value outside the family list.
  static std::span<const std::string_view> Keys(Item family);
  // The tab that shows the family: 0 to 3 on the upgrade screen, 0 or 1 on the support screen.
  static int TabIndex(Item family);
  // The family a tab of the upgrade (or support) screen shows.
  static Item FamilyOfTab(bool upgradeScreen, int tab);

  // The stored values of the family's slots in slot order ("" for empty and locked slots).
  static std::vector<std::string> StoredValues(Item family);
  // The equipped ids in slot order, surrounding blanks kept (the dispatcher trims them).
  static std::vector<std::string> EquippedIds(Item family);
  // The last slot of a family is never locked: creates it empty when absent.
  static void EnsureLastSlotOpen(Item family);
  // The first slot that exists and holds "", or nullopt.
  static std::optional<std::string_view> FirstFreeSlot(Item family);

  enum class EquipResult { Equipped, AlreadyEquipped, NoFreeSlot };
  struct EquipOutcome {
    EquipResult result = EquipResult::NoFreeSlot;
    std::string key;  // the slot written, when equipped
  };
  // Puts `id` into `chosenKey` (when given and open) or the family's first free slot. A card
  // already in one of `activeIds` (letter case ignored) is left alone.
  static EquipOutcome Equip(Item family, std::string_view id,
                            const std::vector<std::string>& activeIds,
                            std::string_view chosenKey = {});
  // Empties a slot that exists; a locked slot stays locked.
  static bool Remove(std::string_view key);

  // Which gun's level opens a locked slot.
  enum class Gun { None, Small, Medium, Large };
  // The unlock button is offered: no gun condition, or that gun at `unlockLevel` or higher.
  static bool UnlockOffered(Gun gun, int32_t unlockLevel, int32_t smallLevel, int32_t mediumLevel,
                            int32_t largeLevel);

  enum class UnlockResult { Unlocked, AlreadyOpen, NotEnoughCash };
  // Opens a locked slot for `price` cash taken from `cash`. An open slot costs nothing, so a
  // second press of the button charges nothing.
  static UnlockResult Unlock(std::string_view key, int32_t price, int32_t& cash);
};

}  // namespace kestrel
