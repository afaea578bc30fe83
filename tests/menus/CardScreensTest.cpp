/*
 * Drives the upgrade, support and chest screens in a headless runtime and checks what is shown
 * against what is stored in PlayerPrefs. A slot's state lives in its key: a missing key means
 * locked, an empty string means open, and any other value is the id of the card in it. Tests
 * therefore store keys before the screen opens, act through tiles, slots or the shared detail
 * sheet, then compare the views and the keys. Work put off to the end of a frame, such as
 * replacing tiles or revealing a chest card, needs a RunFrame before it can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include <glm/gtc/quaternion.hpp>

#include "cards/CardDatabase.h"
#include "menus/ActiveCardUI.h"
#include "menus/BtnCard.h"
#include "menus/ChestDropController.h"
#include "menus/ChestRoom.h"
#include "menus/MenuUi.h"
#include "menus/Support.h"
#include "menus/Upgrade.h"
#include "platform/tween/Tweens.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;
using platform::PlayerPrefs;

// OpenUpgrade or OpenChest must run before a test uses the raw pointers kept here, which start out
// null.
class CardScreensTest : public MenuFixture {
 protected:
  // Grants six drone cards, then runs the caller's setup, and only then opens the tab, so keys and
  // gun levels set in `before` are already in place when the slots are built. Fatal assertions
  // need a void function, so the screen and the sheet are handed over through members.
  void OpenUpgrade(const std::function<void()>& before = {}) {
    Open([&] {
      for (const char* id : {"DR01", "DR03", "DR04", "DR06", "DR07", "DR08"})
        cards->AddOrUpgradeCard(id);
      if (before)
        before();
    });
    menu->OpenTab(MainMenu::kUpgradeTab);
    runtime.RunFrame();
    upgrade = static_cast<Upgrade*>(CardScreen::Of(true));
    ASSERT_NE(upgrade, nullptr);
    sheet = ActiveCardUI::Sheet();
    ASSERT_NE(sheet, nullptr);
  }
  // Gives one entry per child of the strip, in display order; a child without a BtnCard gives a
  // null entry. The pointers last only until the strip is rebuilt, so fetch them again after a
  // change.
  std::vector<BtnCard*> Tiles(CardScreen& screen) {
    runtime.RunFrame();  // replaced tiles leave at the end of a frame
    std::vector<BtnCard*> tiles;
    for (platform::Transform* t : screen.listParent.Get()->transform().children())
      tiles.push_back(t->gameObject().GetComponent<BtnCard>());
    return tiles;
  }
  // Opens the sheet on an owned card's tile, as tapping it does.
  void OpenSheetFor(std::string_view id) {
    // The id must match exactly, including case. The return after the tap keeps the failure below
    // for the case where no tile matched.
    for (BtnCard* tile : Tiles(*upgrade)) {
      if (tile->id == id) {
        tile->BtnClicked();
        return;
      }
    }
    FAIL() << "no tile for " << id;
  }
  Upgrade* upgrade = nullptr;
  ActiveCardUI* sheet = nullptr;
};

// Opening the tab is what creates the fifth slot's key; the setup stores none.
TEST_F(CardScreensTest, ANewPlayersDroneTabHasOnlyItsLastSlotOpen) {
  OpenUpgrade();
  EXPECT_TRUE(PlayerPrefs::HasKey("upgradDrone5"));
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone5"), "");
  const std::vector<Handle<ActiveCardUI>> slots = upgrade->SlotViews(0);
  for (size_t i = 0; i + 1 < slots.size(); ++i) {
    EXPECT_TRUE(Shown(slots[i].Get()->locked)) << i;
    EXPECT_FALSE(Shown(slots[i].Get()->empty)) << i;
  }
  EXPECT_TRUE(Shown(slots[4].Get()->empty));
  EXPECT_FALSE(Shown(slots[4].Get()->locked));
  // Only slots whose key exists are listed, so four locked slots add nothing and the open one adds
  // an empty id.
  EXPECT_EQ(upgrade->activeID, std::vector<std::string>{""});
}

// With n drones in the catalogue and k of them owned, the strip has n + 1 tiles: the first k
// active and the other n + 1 - k placeholders. At least one placeholder therefore remains even
// when every drone is owned.
TEST_F(CardScreensTest, TheStripShowsOwnedCardsThenPlaceholdersUpToTheCatalogueAndOneMore) {
  OpenUpgrade();
  const std::vector<BtnCard*> tiles = Tiles(*upgrade);
  const int catalogue = cards->GetItemCountInDatabase(Item::Drone);
  ASSERT_EQ(tiles.size(), static_cast<size_t>(catalogue + 1));
  const size_t owned = cards->GetCardsByItem(Item::Drone).size();
  for (size_t i = 0; i < tiles.size(); ++i) {
    ASSERT_NE(tiles[i], nullptr);
    EXPECT_EQ(Shown(tiles[i]->active), i < owned) << i;
    EXPECT_EQ(Shown(tiles[i]->deAvtive), i >= owned) << i;
  }
  EXPECT_EQ(tiles[0]->id, cards->GetCardsByItem(Item::Drone)[0].card().Id);
}

// A null writtenKey does not imply the notice: a card that is already equipped writes nothing and
// raises no notice either, so the two outcomes are given separately.
struct EquipCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> slots;  // stored before the screen opens
  const char* equip;
  const char* writtenKey;  // nullptr: nothing written
  bool noFreeSlotNotice;
};

class EquipCases : public CardScreensTest, public ::testing::WithParamInterface<EquipCase> {};

// Checks each key named in the case, so a card written to a second slot fails as surely as one
// written to the wrong slot.
TEST_P(EquipCases, EquipGoesToTheLowestFreeSlotOnce) {
  const EquipCase& c = GetParam();
  OpenUpgrade([&] {
    for (const auto& [key, value] : c.slots) PlayerPrefs::SetString(key, value);
  });
  std::map<std::string, std::string> before;
  // Read back after the tab was built, so the comparison below sees only what the equip click
  // changed.
  for (const auto& [key, value] : c.slots) before[key] = PlayerPrefs::GetString(key);
  OpenSheetFor(c.equip);
  ASSERT_TRUE(Shown(menu->mainCardBack));
  ASSERT_TRUE(Shown(sheet->equipBtn));
  ASSERT_TRUE(menu_ui::Click(sheet->equipBtn));
  for (const auto& [key, value] : before) {
    const std::string expected = c.writtenKey != nullptr && key == c.writtenKey ? c.equip : value;
    EXPECT_EQ(PlayerPrefs::GetString(key), expected) << key;
  }
  EXPECT_EQ(Shown(sheet->imgPanelInfo), c.noFreeSlotNotice);
  // activeSelf reads the object's own flag, so the answer does not depend on a parent hidden when
  // the sheet closes.
  EXPECT_EQ(sheet->mainCards.Get()->activeSelf(), !c.noFreeSlotNotice);
  if (c.writtenKey != nullptr) {
    EXPECT_FALSE(Shown(menu->mainCardBack)) << "the sheet closes after equipping";
    // In the case that writes, the key now holds DR07, and the first slot's view can match it only
    // if it was refreshed after the click.
    EXPECT_EQ(upgrade->SlotViews(0)[0].Get()->id, PlayerPrefs::GetString("upgradDrone1"))
        << "the tab is rebuilt";
  }
  if (c.noFreeSlotNotice) {
    sheet->OKBtn();
    EXPECT_TRUE(sheet->mainCards.Get()->activeSelf());
    EXPECT_FALSE(Shown(sheet->imgPanelInfo));
    EXPECT_FALSE(Shown(menu->mainCardBack));
  }
}

// In the first case slots 1 and 5 are both free, and DR07 goes to slot 1 while slot 5 stays empty.
// In the last case slot 1 is free too, but "dr07" in slot 2 counts as the same card, so nothing is
// written.
INSTANTIATE_TEST_SUITE_P(
    Sheet, EquipCases,
    ::testing::Values(
        EquipCase{"FirstFreeSlot",
                  {{"upgradDrone1", ""}, {"upgradDrone2", "DR03"}, {"upgradDrone5", ""}},
                  "DR07",
                  "upgradDrone1",
                  false},
        EquipCase{"AllFullShowsTheNotice",
                  {{"upgradDrone1", "DR01"},
                   {"upgradDrone2", "DR03"},
                   {"upgradDrone3", "DR04"},
                   {"upgradDrone4", "DR06"},
                   {"upgradDrone5", "DR08"}},
                  "DR07",
                  nullptr,
                  true},
        EquipCase{"AlreadyEquippedInOtherCaseDoesNothing",
                  {{"upgradDrone1", ""}, {"upgradDrone2", "dr07"}, {"upgradDrone5", ""}},
                  "DR07",
                  nullptr,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Tapping a filled slot opens the sheet with Remove in place of Equip, and prefsname carries the
// key that Remove will empty. The key stays with an empty value, so the slot becomes open rather
// than locked. The slot's view object survives the rebuild, which is why the same pointer is
// checked afterwards.
TEST_F(CardScreensTest, RemovingEmptiesTheSlotAndRebuildsTheTab) {
  OpenUpgrade([] { PlayerPrefs::SetString("upgradDrone3", "DR04"); });
  ActiveCardUI* slot = upgrade->SlotViews(0)[2].Get();
  ASSERT_TRUE(Shown(slot->selected));
  ASSERT_TRUE(menu_ui::Click(slot->selected));
  ASSERT_TRUE(Shown(menu->mainCardBack));
  EXPECT_TRUE(Shown(sheet->removeBtn));
  EXPECT_FALSE(Shown(sheet->equipBtn));
  EXPECT_EQ(sheet->prefsname, "upgradDrone3");
  ASSERT_TRUE(menu_ui::Click(sheet->removeBtn));
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone3"), "");
  EXPECT_TRUE(Shown(slot->empty));
  EXPECT_FALSE(Shown(menu->mainCardBack));
}

// A slot whose card is not owned (lost cards file, catalogue change) must neither crash nor
// lose the stored key; it shows filled and neutral, and the player can still clear it.
TEST_F(CardScreensTest, AnUnownedCardShowsAsANeutralSlotThatCanBeRemoved) {
  // Must exist before the screen opens, because the message naming the unknown id is logged while
  // the slots are built.
  LogCapture log;
  OpenUpgrade([] { PlayerPrefs::SetString("upgradDrone5", "DR99"); });
  ActiveCardUI* slot = upgrade->SlotViews(0)[4].Get();
  EXPECT_TRUE(Shown(slot->selected));
  EXPECT_FALSE(slot->card.has_value());
  EXPECT_TRUE(log.Has("DR99"));
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone5"), "DR99") << "the stored key is kept";
  // A second rebuild must not clear the unknown id either.
  upgrade->CreateList(0);
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone5"), "DR99");
  ASSERT_TRUE(menu_ui::Click(slot->selected));
  EXPECT_FALSE(Shown(sheet->equipBtn));
  ASSERT_TRUE(menu_ui::Click(sheet->removeBtn));
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone5"), "");
  EXPECT_EQ(upgrade->currenttab, 0);
}

// No slot is free and none holds DR07, so Equip raises the notice. Back then closes the sheet
// without OKBtn, which leaves it to the next opening to put the card view back.
TEST_F(CardScreensTest, BackClosesTheSheetAndItReopensWithoutTheNotice) {
  OpenUpgrade([] {
    for (const char* key : {"upgradDrone1", "upgradDrone2", "upgradDrone3", "upgradDrone4"})
      PlayerPrefs::SetString(key, "DR01");
    PlayerPrefs::SetString("upgradDrone5", "DR03");
  });
  OpenSheetFor("DR07");
  ASSERT_TRUE(menu_ui::Click(sheet->equipBtn));
  ASSERT_TRUE(Shown(sheet->imgPanelInfo));
  EXPECT_TRUE(menu->Back());
  EXPECT_FALSE(Shown(menu->mainCardBack));
  EXPECT_TRUE(Shown(menu->upgradeItems)) << "the screen under the sheet stays";
  OpenSheetFor("DR07");
  EXPECT_TRUE(Shown(sheet->mainCards));
  EXPECT_FALSE(Shown(sheet->imgPanelInfo));
}

// The three flags say which gun the slot depends on, the three numbers are the player's gun
// levels, and `offered` is whether the unlock button shows.
struct UnlockCase {
  const char* name;
  bool s, m, l;
  int32_t small, medium, large;
  bool offered;
};

class UnlockCases : public CardScreensTest, public ::testing::WithParamInterface<UnlockCase> {};

// The required level is fixed at 3. The button and the locked text are alternatives, while the
// level number is filled in either way.
TEST_P(UnlockCases, TheUnlockButtonFollowsTheSlotsGun) {
  const UnlockCase& c = GetParam();
  OpenUpgrade([&] {
    manager->smallGunCurrentLevel = c.small;
    manager->mediumGunCurrentLevel = c.medium;
    manager->largeGunCurrentLevel = c.large;
  });
  // The first slot has no stored key here, so it is locked; SetLocked then redraws it from the
  // fields overwritten below.
  ActiveCardUI* slot = upgrade->SlotViews(0)[0].Get();
  slot->cardSGun = c.s;
  slot->cardMGun = c.m;
  slot->cardLGun = c.l;
  slot->unlockCardLevel = 3;
  slot->SetLocked();
  EXPECT_EQ(Shown(slot->unlockBtn), c.offered);
  EXPECT_EQ(slot->lockedText.Get()->gameObject().activeSelf(), !c.offered);
  EXPECT_EQ(TextOf(slot->lockedNumText), "3");
}

// Reaching the level is enough: medium 2 is refused, medium 3 is accepted. With both small and
// medium flagged, small 2 refuses although medium is 9. With no flag set the button is offered
// even at level 0.
INSTANTIATE_TEST_SUITE_P(
    Slot, UnlockCases,
    ::testing::Values(UnlockCase{"MediumBelow", false, true, false, 9, 2, 9, false},
                      UnlockCase{"MediumAt", false, true, false, 0, 3, 0, true},
                      UnlockCase{"SmallWinsOverMedium", true, true, false, 2, 9, 9, false},
                      UnlockCase{"LargeAbove", false, false, true, 0, 0, 4, true},
                      UnlockCase{"NoGunCondition", false, false, false, 0, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One unit short, 799 against 800, must leave both the cash and the key untouched.
TEST_F(CardScreensTest, UnlockingChargesThePriceOnceAndRefusesWithoutCash) {
  OpenUpgrade([] {});
  ActiveCardUI* slot = upgrade->SlotViews(0)[3].Get();
  slot->price = 800;
  infos->cash = 799;
  slot->BuyClick();
  EXPECT_TRUE(Shown(menu->noCash));
  EXPECT_FALSE(PlayerPrefs::HasKey("upgradDrone4"));
  EXPECT_EQ(infos->cash, 799);
  // Hidden by hand so that the later check can tell whether the double press raised it again.
  menu_ui::Show(menu->noCash, false);
  infos->cash = 800;
  slot->BuyClick();
  // The first press uses up all 800, so a second purchase attempt would show up as negative cash
  // or as the no-cash panel.
  slot->BuyClick();        // a double press
  runtime.RunFrames(120);  // the cash counter settles
  EXPECT_EQ(infos->cash, 0);
  EXPECT_FALSE(Shown(menu->noCash));
  EXPECT_TRUE(PlayerPrefs::HasKey("upgradDrone4"));
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone4"), "");
  EXPECT_TRUE(Shown(slot->empty));
}

// Tab 0 shows reinforcements in the supportCardUI views and tab 1 shows super weapons in the
// ReinfCardUI views, the reverse of what the names suggest. The key prefixes differ too: "upgrads"
// for reinforcements, "upgrad" for super weapons.
TEST_F(CardScreensTest, TheSupportScreenUsesTheCrossedSlotNamesAndTheUpgradsKeys) {
  OpenUpgrade([] {
    PlayerPrefs::SetString("upgradsReinforcement4", "RE01");
    PlayerPrefs::SetString("upgradSuperWeapon2", "SU02");
  });
  for (const char* id : {"RE01", "SU02"}) cards->AddOrUpgradeCard(id);
  menu->OpenTab(MainMenu::kSupportTab);
  runtime.RunFrame();
  auto* support = static_cast<Support*>(CardScreen::Of(false));
  ASSERT_NE(support, nullptr);
  support->CreateList(0);
  EXPECT_EQ(support->supportCardUI4.Get()->id, "RE01");
  EXPECT_EQ(support->supportCardUI4.Get()->prefsname, "upgradsReinforcement4");
  EXPECT_TRUE(PlayerPrefs::HasKey("upgradsReinforcement5"));
  support->CreateList(1);
  EXPECT_EQ(support->ReinfCardUI2.Get()->id, "SU02");
  // Slot 2 was stored by the setup; slot 5 is the one opened by default, as on the drone tab.
  EXPECT_EQ(support->activeID.size(), 2u) << "slots 2 and 5 exist";
}

// ---- the chest room ---------------------------------------------------------------------------

class ChestRoomTest : public CardScreensTest {
 protected:
  // The type picks the box: 1 uses boxChestG, 2 uses boxChestS and 3 uses boxChestB.
  ChestRoom* OpenChest(int type, int num) {
    ChestRoom::OpenChest(type, num);
    room = ChestRoom::OfMenu();
    return room;
  }
  ChestRoom* room = nullptr;
};

// Two cards take three effective taps: 0/2 to 1/2, 1/2 to 2/2, then one that closes the room.
TEST_F(ChestRoomTest, EachTapRevealsOneCardAfterTheFrameAndTheLastTapClosesToTheShop) {
  Open();
  ASSERT_NE(OpenChest(2, 2), nullptr);
  EXPECT_TRUE(Shown(menu->chestRoomUI));
  EXPECT_TRUE(Shown(room->boxChestS));
  EXPECT_FALSE(Shown(room->boxChestB));
  EXPECT_EQ(TextOf(room->Counter), "0/2");
  room->openChest();
  room->openChest();  // while the reveal is on its way: ignored, no card skipped
  EXPECT_EQ(room->count(), 0);
  runtime.RunFrame();
  EXPECT_EQ(TextOf(room->Counter), "1/2");
  EXPECT_TRUE(Shown(room->cardObject));
  EXPECT_EQ(TextOf(room->TittleEN), room->draw().cards()[0].card().TitleEN);
  room->openChest();
  runtime.RunFrame();
  EXPECT_EQ(TextOf(room->Counter), "2/2");
  room->openChest();
  runtime.RunFrame();
  EXPECT_FALSE(Shown(menu->chestRoomUI));
  EXPECT_TRUE(Shown(menu->shop)) << "closing returns to the shop tab";
}

// Five cards are asked for but none can be drawn, so the total falls to zero and the first tap
// already counts as the last. The catalogue is swapped before the chest opens, since the draw
// depends on it.
TEST_F(ChestRoomTest, AnEmptyCatalogueShowsZeroAndTheFirstTapCloses) {
  Open();
  cards->cardDatabase = std::make_shared<CardDatabase>();
  ASSERT_NE(OpenChest(3, 5), nullptr);
  EXPECT_EQ(TextOf(room->Counter), "0/0");
  room->openChest();
  runtime.RunFrame();
  EXPECT_FALSE(Shown(menu->chestRoomUI));
}

TEST_F(ChestRoomTest, HidingTheRoomStopsItsRoutinesAndTheBoxTweens) {
  Open();
  ASSERT_NE(OpenChest(1, 3), nullptr);
  auto* box = room->boxChestG.Get()->GetComponent<ChestDropController>();
  ASSERT_NE(box, nullptr);
  runtime.RunFrames(10);
  // Shows that the drop is really running; without this the zero counts after closing would prove
  // nothing.
  EXPECT_GT(platform::CountTweens(box->gameObject().id()), 0);
  room->openChest();  // a reveal waiting for the end of the frame
  menu->CloseChestRoom();
  EXPECT_EQ(platform::CountTweens(box->gameObject().id()), 0);
  // The box and its body own separate tweens, so both ids are checked.
  EXPECT_EQ(platform::CountTweens(box->chestParent.Get()->id()), 0);
  runtime.RunFrame();
  EXPECT_EQ(room->count(), 0) << "the stopped reveal did not run while hidden";
  // Reopened without a new OpenChest, so the same draw goes on and the interrupted tap still
  // yields its card.
  menu->OpenChestRoom();
  runtime.RunFrame();
  EXPECT_EQ(room->count(), 1) << "showing the room again finishes the cut-short reveal";
}

TEST_F(ChestRoomTest, TheBoxLandsOpensAndShowsItsButtonOnTheTimeline) {
  Open();
  ASSERT_NE(OpenChest(3, 1), nullptr);
  auto* box = room->boxChestB.Get()->GetComponent<ChestDropController>();
  GameObject* body = box->chestParent.Get();
  GameObject* button = box->rewardButton.Get();
  const ChestTimeline t;
  // Takes an absolute engine time and runs whole frames, so it may overshoot by up to one frame.
  // The small margins added by the callers put each check just past its phase.
  auto runTo = [&](float seconds) {
    while (static_cast<float>(runtime.engine().time()) < seconds) runtime.RunFrame();
  };
  const float start = static_cast<float>(runtime.engine().time());
  EXPECT_FALSE(button->activeSelf());
  runTo(start + t.shakeEnd() + 0.05f);
  EXPECT_NEAR(body->transform().position().y, box->dropHeight, 1e-3f);
  EXPECT_FALSE(button->activeSelf());
  runTo(start + t.buttonGrown() + 0.1f);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_NEAR(button->transform().localScale().x, 1.0f, 1e-3f);
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1.
  const glm::quat open = glm::quat(glm::radians(glm::vec3(box->lidOpenAngle, 0.0f, 0.0f)));
  EXPECT_NEAR(std::abs(glm::dot(box->chestLid.Get()->transform().localRotation(), open)), 1.0f,
              1e-4f)
      << "the lid is open";
  // Shown again mid-way: back at the start with a closed lid and a hidden button.
  box->gameObject().SetActive(false);
  // No frame runs before the checks, so the reset has to happen during activation itself.
  box->gameObject().SetActive(true);
  EXPECT_NEAR(body->transform().position().y, box->chestStartPos.y, 1e-3f);
  EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace kestrel::testing
