/*
 * Tests the gun tab of the main menu: texts and prices per level, paid and refused upgrades,
 * unlocking, button effects and one tutorial step. OpenGuns has to run first, since it applies the
 * starting values, opens the tab and stores the screen that Press, Effect and PriceText use.
 * Levels and cash live in the shared manager and infos; a click changes them and the tests read
 * them back. Guns are numbered 0 small, 1 medium and 2 large throughout, and the upgrade, unlock
 * and tutorial rules each run one test body over a table.
 */
#include "menus/UpgradeGunItems.h"

#include <gtest/gtest.h>

#include "menus/MenuUi.h"
#include "menus/UpgradeManager.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;
using platform::PlayerPrefs;

// Content values (content/guns.json): small gun price 200 + 100 per level, SMax 15; medium
// price 1000 + 400 per level; large price 3000 + 1000 per level, LMax 10, ammunition 3 + 1 per
// level capped at 12.
class UpgradeGunItemsTest : public MenuFixture {
 protected:
  void OpenGuns(const std::function<void()>& before = {}) {
    Open([&] {
      // Calling an empty std::function throws, and the default argument is empty.
      if (before)
        before();
      // Has to follow the callback, so that it works with the levels the callback has just set.
      manager->CheckAmmoUpdateMainMenu();
    });
    menu->OpenTab(MainMenu::kGunTab);
    runtime.RunFrame();
    screen = UpgradeGunItems::instance();
    ASSERT_NE(screen, nullptr);
  }
  // True only says that the click arrived. A refused upgrade returns true as well, so callers
  // check level and cash for the outcome.
  bool Press(int gun) { return menu_ui::Click(screen->upgradeGunBtns[static_cast<size_t>(gun)]); }
  UpgradeManager* Effect(int gun) {
    return screen->upgradeGunBtns[static_cast<size_t>(gun)].Get()->GetComponent<UpgradeManager>();
  }
  int32_t Level(int gun) const {
    // The array is rebuilt on each call, so it holds the current levels. The index is not checked
    // and must be 0 to 2.
    const int32_t levels[] = {manager->smallGunCurrentLevel, manager->mediumGunCurrentLevel,
                              manager->largeGunCurrentLevel};
    return levels[gun];
  }
  std::string PriceText(int gun) const {
    const Handle<platform::Text>* prices[] = {&screen->SmallGunPrice, &screen->mediumGunPrice,
                                              &screen->largeGunPrice};
    return TextOf(*prices[gun]);
  }
  // Level 0 means locked for the medium and large guns. Call it inside the OpenGuns callback, so
  // the screen is first shown with these levels.
  void SetLevels(int32_t s, int32_t m, int32_t l) {
    manager->smallGunCurrentLevel = s;
    manager->mediumGunCurrentLevel = m;
    manager->largeGunCurrentLevel = l;
  }

  UpgradeGunItems* screen = nullptr;
};

TEST_F(UpgradeGunItemsTest, TemplateWiresEveryReference) {
  OpenGuns();
  for (const Handle<GameObject>* h :
       {&screen->rocketLock, &screen->missileLock, &screen->smallGunAdd, &screen->mediumGunAdd,
        &screen->largeGunAdd, &screen->unlockRocketBtn, &screen->unlockMissileBtn})
    EXPECT_NE(h->Get(), nullptr);
  for (const Handle<platform::Text>* t :
       {&screen->smallGunNum, &screen->smallGunDamage, &screen->SmallGunPrice,
        &screen->smallGunLevel, &screen->mediumGunNum, &screen->mediumGunDamage,
        &screen->mediumGunPrice, &screen->mediumGunLevel, &screen->largeGunNum,
        &screen->largeGunDamage, &screen->largeGunPrice, &screen->largeGunLevel})
    EXPECT_NE(t->Get(), nullptr);
  EXPECT_NE(screen->Sfx.Get(), nullptr);
  // The loop below indexes three buttons, so a different count must end the test here.
  ASSERT_EQ(screen->upgradeGunBtns.size(), 3u);
  for (int gun = 0; gun < 3; ++gun) {
    SCOPED_TRACE(gun);
    UpgradeManager* effect = Effect(gun);
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->arrowUpgrade.Get(), nullptr);
    EXPECT_NE(effect->shader.Get(), nullptr);
    EXPECT_NE(effect->advancedUIShineController.Get(), nullptr);
    EXPECT_NE(effect->buttonRectTransfom.Get(), nullptr);
    ASSERT_EQ(effect->edgeLights.size(), 2u);
    EXPECT_NE(effect->edgeLights[1].Get(), nullptr);
  }
}

TEST_F(UpgradeGunItemsTest, ShowingWritesTheValuesSlidesTheCardsInAndCoversLockedGuns) {
  // One gun in each state: small at level 3 costs 200 + 2 * 100 = 400, medium at 0 is locked and
  // keeps its cover, and large at 10 is at its maximum.
  OpenGuns([&] { SetLevels(3, 0, 10); });
  EXPECT_EQ(TextOf(screen->smallGunLevel), "3");
  EXPECT_EQ(TextOf(screen->SmallGunPrice), "400");
  EXPECT_EQ(TextOf(screen->smallGunDamage), "14");
  EXPECT_EQ(TextOf(screen->smallGunNum), "140");
  EXPECT_EQ(TextOf(screen->largeGunNum), "12");
  EXPECT_TRUE(Shown(screen->rocketLock));
  EXPECT_FALSE(Shown(screen->missileLock));
  // The large gun carries its cap: no more ammunition to add.
  EXPECT_FALSE(Shown(screen->largeGunAdd));
  EXPECT_TRUE(Shown(screen->smallGunAdd));
  auto* last = screen->upgradeGunBtns[2].Get()->GetComponent<platform::RectTransform>();
  EXPECT_GT(last->anchoredPosition.y, 1000.0f);  // still waiting for its turn
  // By now even the last card, which was still above the screen, has finished its slide.
  runtime.RunSeconds(0.6f);
  // The cards rest 480 units apart, in gun order.
  const float restX[] = {-280.0f, 200.0f, 680.0f};
  for (int i = 0; i < 3; ++i) {
    auto* rect = screen->upgradeGunBtns[static_cast<size_t>(i)]
                     .Get()
                     ->GetComponent<platform::RectTransform>();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, restX[i]) << i;
    EXPECT_NEAR(rect->anchoredPosition.y, 0.0f, 1e-3f) << i;
  }
}

struct UpgradeCase {
  const char* name;
  int gun;
  int32_t level;
  int32_t cash;
  int32_t levelAfter;
  int32_t cashAfter;
  // The text shown after the click, which is the price of the next upgrade, or the unchanged price
  // after a refusal.
  const char* priceAfter;
  // Only a lack of cash raises the notice. A gun that is locked or at its maximum refuses without
  // it, however much cash there is.
  bool notice;
  bool effect;
};

class UpgradeTable : public UpgradeGunItemsTest,
                     public ::testing::WithParamInterface<UpgradeCase> {};

// The price belongs to the level being left. Small at level 2 costs 200 + 100 = 300, so 300 cash
// becomes 0, the level becomes 3 and the button then shows 400.
TEST_P(UpgradeTable, ChargesThePriceOfTheLevelLeftOrRefuses) {
  const UpgradeCase& c = GetParam();
  OpenGuns([&] {
    // The two other guns stay at level 1, unlocked and below their maximum, so only the gun under
    // test differs between rows.
    SetLevels(c.gun == 0 ? c.level : 1, c.gun == 1 ? c.level : 1, c.gun == 2 ? c.level : 1);
    infos->cash = c.cash;
  });
  ASSERT_TRUE(Press(c.gun));
  EXPECT_EQ(Level(c.gun), c.levelAfter);
  EXPECT_EQ(infos->cash, c.cashAfter);
  EXPECT_EQ(PriceText(c.gun), c.priceAfter);
  EXPECT_EQ(Shown(menu->noCash), c.notice);
  EXPECT_EQ(Effect(c.gun)->playCount(), c.effect ? 1 : 0);
  EXPECT_FALSE(Effect(c.gun)->dontUpgradeBool) << "a refusal lasts one click";
  // The saved level is compared only after a real upgrade, because a refusal has nothing new to
  // store.
  if (c.levelAfter != c.level) {
    EXPECT_EQ(PlayerPrefs::GetInt(c.gun == 0   ? "SmallGunNum"
                                  : c.gun == 1 ? "MediumGunNum"
                                               : "LargeGunNum"),
              c.levelAfter);
  }
}

// The price text keeps following the formula at the maximum: small at 15 shows 200 + 14 * 100 =
// 1600 and large at 10 shows 3000 + 9 * 1000 = 12000. The million in cash proves that these
// refusals do not come from the price.
INSTANTIATE_TEST_SUITE_P(
    Guns, UpgradeTable,
    ::testing::Values(
        UpgradeCase{"SmallExactPrice", 0, 2, 300, 3, 0, "400", false, true},
        UpgradeCase{"SmallOneShort", 0, 2, 299, 2, 299, "300", true, false},
        UpgradeCase{"SmallAtMaximum", 0, 15, 1000000, 15, 1000000, "1600", false, false},
        UpgradeCase{"MediumFirstUpgradeChargesFirstPrice", 1, 1, 1500, 2, 500, "1400", false, true},
        // A locked gun's formula price is one step below the first; it must not be sold.
        UpgradeCase{"MediumLocked", 1, 0, 1000000, 0, 1000000, "600", false, false},
        UpgradeCase{"LargeOneShort", 2, 1, 2999, 1, 2999, "3000", true, false},
        UpgradeCase{"LargeAtMaximum", 2, 10, 1000000, 10, 1000000, "12000", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs paid, refused and paid clicks on one button. 300 cash buys level 3 and leaves 0, the
// refusal keeps the arrows' play count at 1, and 400 cash then buys level 4 and raises it to 2. A
// refusal that stuck would block that last step.
TEST_F(UpgradeGunItemsTest, RefusedClickPlaysNoEffectAndTheNextUpgradePlaysAgain) {
  OpenGuns([&] {
    SetLevels(2, 0, 0);
    infos->cash = 300;
  });
  UpgradeManager* effect = Effect(0);
  auto* arrows = effect->arrowUpgrade.Get();
  ASSERT_NE(arrows, nullptr);
  ASSERT_TRUE(Press(0));
  EXPECT_EQ(arrows->playCount(), 1);
  EXPECT_EQ(effect->advancedUIShineController.Get()->playCount(), 1);
  // Lets the effect run out, so the positions below are final ones.
  runtime.RunSeconds(1.0f);
  // The shake ends where the card rests.
  auto* frame = effect->buttonRectTransfom.Get();
  EXPECT_EQ(frame->anchoredPosition, effect->upgradeButtonPos);
  EXPECT_NEAR(effect->edgeLights[0].Get()->anchoredPosition.y, 300.0f, 1e-3f);

  ASSERT_TRUE(Press(0));  // 0 cash left, 400 needed
  EXPECT_TRUE(Shown(menu->noCash));
  EXPECT_EQ(arrows->playCount(), 1);
  EXPECT_EQ(manager->smallGunCurrentLevel, 3);

  infos->cash = 400;
  ASSERT_TRUE(Press(0));
  EXPECT_EQ(manager->smallGunCurrentLevel, 4);
  EXPECT_EQ(arrows->playCount(), 2);
}

struct UnlockCase {
  const char* name;
  int gun;  // 1 medium, 2 large
  int32_t level;
  int32_t cash;
  int32_t levelAfter;
  int32_t cashAfter;
  // The cover is expected exactly while the gun is still at level 0.
  bool lockShown;
  bool notice;
};

class UnlockTable : public UpgradeGunItemsTest, public ::testing::WithParamInterface<UnlockCase> {};

// Calls the unlock methods directly rather than through the cover button, so a gun that is already
// open, and whose cover is hidden, can be tried too.
TEST_P(UnlockTable, OpensOnlyALockedGunForItsPrice) {
  const UnlockCase& c = GetParam();
  OpenGuns([&] {
    SetLevels(1, c.gun == 1 ? c.level : 0, c.gun == 2 ? c.level : 0);
    infos->cash = c.cash;
  });
  if (c.gun == 1)
    screen->unlockRocket();
  else
    screen->unlockMissile();
  EXPECT_EQ(Level(c.gun), c.levelAfter);
  EXPECT_EQ(infos->cash, c.cashAfter);
  EXPECT_EQ(Shown(c.gun == 1 ? screen->rocketLock : screen->missileLock), c.lockShown);
  EXPECT_EQ(Shown(menu->noCash), c.notice);
}

// The large gun opens for 10000 and is refused at 9999. The medium one costs 1000, so 1500 leaves
// 500. An open gun keeps level and cash and raises no notice.
INSTANTIATE_TEST_SUITE_P(
    Guns, UnlockTable,
    ::testing::Values(UnlockCase{"Large9999", 2, 0, 9999, 0, 9999, true, true},
                      UnlockCase{"Large10000", 2, 0, 10000, 1, 0, false, false},
                      UnlockCase{"Medium1000", 1, 0, 1500, 1, 500, false, false},
                      // An unlocked gun is not raised again for the unlock price.
                      UnlockCase{"MediumAlreadyOpen", 1, 3, 5000, 3, 5000, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlocking and the first upgrade are two separate payments of 1000: 2000 cash falls to 1000 at
// level 1, then to 0 at level 2.
TEST_F(UpgradeGunItemsTest, UnlockThroughTheCoverButtonThenTheFirstUpgradeChargesTheFirstPrice) {
  OpenGuns([&] {
    SetLevels(1, 0, 0);
    infos->cash = 2000;
  });
  ASSERT_TRUE(menu_ui::Click(screen->unlockRocketBtn));
  EXPECT_EQ(manager->mediumGunCurrentLevel, 1);
  EXPECT_EQ(infos->cash, 1000);
  EXPECT_EQ(TextOf(screen->mediumGunPrice), "1000");
  ASSERT_TRUE(Press(1));
  EXPECT_EQ(manager->mediumGunCurrentLevel, 2);
  EXPECT_EQ(infos->cash, 0);
}

struct TutorialCase {
  const char* name;
  // T03 is only ever deleted here, never set, so a true value relies on the key already being
  // present.
  bool t03Done;
  int32_t playerLevel;
  bool t04Expected;
};

class TutorialT04 : public UpgradeGunItemsTest,
                    public ::testing::WithParamInterface<TutorialCase> {};

// From 700 cash: 200 (level 1 to 2) leaves 500, which still covers 300; 300 (level 2 to 3)
// leaves 200, below the next 400, which completes the step for a new player.
TEST_P(TutorialT04, CompletesWhenTheCashNoLongerCoversTheNextSmallGunUpgrade) {
  const TutorialCase& c = GetParam();
  // With these keys present the step would already count as done, and the HasKey checks after the
  // clicks would prove nothing.
  PlayerPrefs::DeleteKey("T04");
  PlayerPrefs::DeleteKey("T05");
  if (!c.t03Done)
    PlayerPrefs::DeleteKey("T03");
  OpenGuns([&] {
    SetLevels(1, 0, 0);
    infos->cash = 700;
    manager->currentlevel = c.playerLevel;
  });
  ASSERT_TRUE(Press(0));
  // 500 cash still covers the next price of 300, so the step must stay open after the first
  // upgrade.
  EXPECT_FALSE(PlayerPrefs::HasKey("T04"));
  ASSERT_TRUE(Press(0));
  EXPECT_EQ(infos->cash, 200);
  EXPECT_EQ(PlayerPrefs::HasKey("T04"), c.t04Expected);
  // Both reports have to go out exactly when the key is written, so a player who does not qualify
  // must not be counted.
  EXPECT_EQ(services.Contains("Analytics.NewDesignEvent(Toutrial:T04)"), c.t04Expected);
  EXPECT_EQ(services.Contains("Attribution.TrackEvent(tfour)"), c.t04Expected);
  if (c.t04Expected) {
    EXPECT_FALSE(Shown(menu->Tutorial04));
    EXPECT_TRUE(Shown(menu->Tutorial05));
  }
}

// Each refusing row changes one condition of NewPlayer: BeforeT03 lacks the earlier step, and
// RestoredVeteran has player level 12 instead of 1. The purchases are the same in all three.
INSTANTIATE_TEST_SUITE_P(Menu, TutorialT04,
                         ::testing::Values(TutorialCase{"NewPlayer", true, 1, true},
                                           TutorialCase{"BeforeT03", false, 1, false},
                                           TutorialCase{"RestoredVeteran", true, 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrel::testing
