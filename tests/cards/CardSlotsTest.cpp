/*
 * Checks how card slots live in PlayerPrefs: a missing key is a locked slot, and a present key is
 * an open one that may hold a card id. The slot tests seed those keys, call the static CardSlots
 * functions and read the keys back, so the preferences are the state they share and the fixture
 * wipes them around each test. The last test needs no preferences and covers the helpers that trim
 * ability names, truncate values and apply percentages.
 */
#include "cards/CardSlots.h"

#include <gtest/gtest.h>

#include "cards/CardAbilityDispatch.h"
#include "platform/base/DataFolder.h"
#include "platform/base/PlayerPrefs.h"

namespace kestrel {
namespace {

using platform::PlayerPrefs;

class CardSlotsTest : public ::testing::Test {
 protected:
  // Wiped before as well as after, because a leftover key would read as an unlocked slot.
  void SetUp() override { PlayerPrefs::DeleteAll(); }
  void TearDown() override { PlayerPrefs::DeleteAll(); }
  // Built before SetUp and destroyed after TearDown, so both wipes happen while the temporary
  // folder exists.
  platform::ScopedTempDataFolder folder_;
};

TEST_F(CardSlotsTest, StoredKeysKeepTheirHistoricSpelling) {
  auto reinforcement = CardSlots::Keys(Item::Reinforcement);
  ASSERT_EQ(reinforcement.size(), 5u);
  // The spelling is irregular within one family: slots 4 and 5 carry an extra "s". These are the
  // stored names, so tidying them would make saved slots read as locked.
  EXPECT_EQ(reinforcement[2], "upgradReinforcement3");
  EXPECT_EQ(reinforcement[3], "upgradsReinforcement4");
  EXPECT_EQ(reinforcement[4], "upgradsReinforcement5");
  EXPECT_EQ(CardSlots::Keys(Item::Drone).size(), 5u);
  // The last slot's number depends on the family, 4 here and 5 for the super weapon, so take it
  // from back() instead of assuming 5.
  EXPECT_EQ(CardSlots::Keys(Item::Shooter).back(), "upgradShooter4");
  EXPECT_EQ(CardSlots::Keys(Item::SuperWeapon).back(), "upgradSuperWeapon5");
  // A value outside the enum gives an empty list, which a caller can loop over without a range
  // check.
  EXPECT_TRUE(CardSlots::Keys(static_cast<Item>(9)).empty());
  EXPECT_EQ(CardSlots::FamilyOfTab(true, 7), Item::Missile);
  EXPECT_EQ(CardSlots::FamilyOfTab(false, 3), Item::SuperWeapon);
  EXPECT_EQ(CardSlots::FamilyOfTab(false, 0), Item::Reinforcement);
}

TEST_F(CardSlotsTest, NewPlayerHasOnlyTheLastSlotOpen) {
  CardSlots::EnsureLastSlotOpen(Item::Drone);
  EXPECT_TRUE(PlayerPrefs::HasKey("upgradDrone5"));
  // The fallback "x" would come back if the key were absent, so this also shows that the key
  // itself was stored.
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone5", "x"), "");
  for (const char* key : {"upgradDrone1", "upgradDrone2", "upgradDrone3", "upgradDrone4"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  // An equipped last slot is not emptied by the next build.
  PlayerPrefs::SetString("upgradDrone5", "DR01");
  CardSlots::EnsureLastSlotOpen(Item::Drone);
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone5"), "DR01");
}

TEST_F(CardSlotsTest, EquipTable) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> slots;  // key -> value; absent = locked
    const char* id;
    CardSlots::EquipResult result;
    // Left empty when nothing may be written. It then matches no slot key, and the expected values
    // stay as they were.
    const char* writtenKey;
  };
  // The first two rows differ in slot 1: present, it takes DR07; absent, the first open slot is 5.
  // In the third row slot 1 is free, yet "dr03" matches DR03 regardless of case, so the duplicate
  // check has to win over the free slot.
  const std::vector<Case> cases = {
      {"lowest free slot",
       {{"upgradDrone1", ""}, {"upgradDrone2", "DR03"}, {"upgradDrone5", ""}},
       "DR07",
       CardSlots::EquipResult::Equipped,
       "upgradDrone1"},
      {"locked slots are skipped",
       {{"upgradDrone2", "DR03"}, {"upgradDrone5", ""}},
       "DR07",
       CardSlots::EquipResult::Equipped,
       "upgradDrone5"},
      {"already equipped, other case",
       {{"upgradDrone1", ""}, {"upgradDrone2", "DR03"}},
       "dr03",
       CardSlots::EquipResult::AlreadyEquipped,
       ""},
      {"all full",
       {{"upgradDrone1", "DR01"},
        {"upgradDrone2", "DR03"},
        {"upgradDrone3", "DR04"},
        {"upgradDrone4", "DR06"},
        {"upgradDrone5", "DR08"}},
       "DR07",
       CardSlots::EquipResult::NoFreeSlot,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole table, so keys from the previous row would still be open slots
    // here.
    PlayerPrefs::DeleteAll();
    for (auto [key, value] : c.slots) PlayerPrefs::SetString(key, value);
    const std::vector<std::string> before = CardSlots::StoredValues(Item::Drone);
    const auto outcome = CardSlots::Equip(Item::Drone, c.id, CardSlots::StoredValues(Item::Drone));
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.key, c.writtenKey);
    // StoredValues lines up with Keys by index. Replacing one entry in the earlier snapshot and
    // comparing whole lists also catches a write to the wrong slot.
    std::vector<std::string> expected = before;
    for (size_t i = 0; i < CardSlots::Keys(Item::Drone).size(); ++i) {
      if (CardSlots::Keys(Item::Drone)[i] == c.writtenKey)
        expected[i] = c.id;
    }
    EXPECT_EQ(CardSlots::StoredValues(Item::Drone), expected);
  }
}

TEST_F(CardSlotsTest, RemoveEmptiesAnOpenSlotAndLeavesALockedOneLocked) {
  PlayerPrefs::SetString("upgradsReinforcement4", "RE01");
  EXPECT_TRUE(CardSlots::Remove("upgradsReinforcement4"));
  EXPECT_EQ(PlayerPrefs::GetString("upgradsReinforcement4", "x"), "");
  // Slot 1 has no key. Storing an empty value here would create it and so open the slot without
  // payment.
  EXPECT_FALSE(CardSlots::Remove("upgradReinforcement1"));
  EXPECT_FALSE(PlayerPrefs::HasKey("upgradReinforcement1"));
}

// A gun's own level is compared with 3, and reaching it is enough: Small passes at 3 with the
// others at 1, and fails at 2 with the others at 9. Gun::None sets no requirement.
TEST_F(CardSlotsTest, UnlockOfferedByTheNamedGunOnly) {
  using Gun = CardSlots::Gun;
  struct Case {
    Gun gun;
    int small, medium, large;
    bool offered;
  };
  // Unlock level 3 throughout.
  const Case cases[] = {
      {Gun::None, 1, 1, 1, true},    {Gun::Small, 3, 1, 1, true},  {Gun::Small, 2, 9, 9, false},
      {Gun::Medium, 9, 2, 9, false}, {Gun::Medium, 1, 3, 1, true}, {Gun::Large, 9, 9, 2, false},
      {Gun::Large, 1, 1, 4, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardSlots::UnlockOffered(c.gun, 3, c.small, c.medium, c.large), c.offered)
        << static_cast<int>(c.gun) << " " << c.small << c.medium << c.large;
  }
}

TEST_F(CardSlotsTest, UnlockChargesOnceAndNeedsTheFullPrice) {
  // One short of the price: a refusal must change neither the cash nor the key.
  int32_t cash = 499;
  EXPECT_EQ(CardSlots::Unlock("upgradShooter1", 500, cash), CardSlots::UnlockResult::NotEnoughCash);
  EXPECT_EQ(cash, 499);
  EXPECT_FALSE(PlayerPrefs::HasKey("upgradShooter1"));

  cash = 500;
  EXPECT_EQ(CardSlots::Unlock("upgradShooter1", 500, cash), CardSlots::UnlockResult::Unlocked);
  EXPECT_EQ(cash, 0);
  EXPECT_EQ(PlayerPrefs::GetString("upgradShooter1", "x"), "");

  // The second press of a double tap finds the slot open.
  cash = 800;
  // The open slot must be noticed before the price is taken; 800 covers the 500 and would
  // otherwise drop to 300.
  EXPECT_EQ(CardSlots::Unlock("upgradShooter1", 500, cash), CardSlots::UnlockResult::AlreadyOpen);
  EXPECT_EQ(cash, 800);
}

TEST(CardAbilityDispatchTest, NamesAndArithmetic) {
  EXPECT_EQ(TrimAbilityName("  DR01 \t"), "DR01");
  EXPECT_EQ(TrimAbilityName("   "), "");
  EXPECT_EQ(TruncValue(12.9f), 12);
  EXPECT_EQ(TruncValue(-12.9f), -12);
  // 1e12 does not fit in int32_t, where a plain cast from float is undefined behaviour, so the
  // result is held at the maximum.
  EXPECT_EQ(TruncValue(1e12f), INT32_MAX);
  EXPECT_FLOAT_EQ(ShortenByPercent(6.0f, 25.0f), 4.5f);
  // A card of 100 % or more leaves the cooldown at zero, never negative.
  EXPECT_FLOAT_EQ(ShortenByPercent(6.0f, 100.0f), 0.0f);
  EXPECT_FLOAT_EQ(ShortenByPercent(6.0f, 150.0f), 0.0f);
  EXPECT_FLOAT_EQ(GrowByPercent(8.0f, 25.0f), 10.0f);
  // 8 * (1 - 3) would be -16; growth is held at zero just as shortening is.
  EXPECT_FLOAT_EQ(GrowByPercent(8.0f, -300.0f), 0.0f);
}

}  // namespace
}  // namespace kestrel
