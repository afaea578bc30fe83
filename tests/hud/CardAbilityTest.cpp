/*
 * Puts cards into a simulated fight and checks what they do to ammunition, damage, health,
 * aircraft and bullets. A test adds cards to the fixture's catalogue, may name some in PlayerPrefs
 * slots, and then calls BuildFight, so cards and slots are in place when the fight starts.
 * Abilities run by a direct call, by pressing a button from Buttons, or by themselves as time
 * passes. The outcome is read from the level, the HUD, the spawned objects or the captured log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "cards/CardDatabase.h"
#include "cards/PlayerCardManager.h"
#include "enemies/HelicopterCombat.h"
#include "hud/BtnSuperWeapon.h"
#include "hud/DroneAbility.h"
#include "hud/GameMenuHandler.h"
#include "hud/SuperWeaponsList.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/AirCraftController.h"
#include "weapons/AircraftCustomTarget.h"
#include "weapons/BulletHandler.h"
#include "weapons/SuperWeaponMissile.h"
#include "weapons/UIFireButton.h"

namespace kestrel::testing {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using platform::PlayerPrefs;

// The values hold one entry per card level, so {10, 20, 30} gives 20 at level 2. The icon name is
// built from the id, which lets a test tell from a sprite whose card a button shows: SU02 gives
// icon_SU02.
Card MakeCard(std::string id, Item item, std::vector<float> values) {
  Card card;
  card.Id = std::move(id);
  card.item = item;
  card.TitleEN = "Card " + card.Id;
  card.Value1Number = std::move(values);
  card.inGameIcon = "icon_" + card.Id;
  return card;
}

// A combat scene with the HUD and an owned-cards manager whose catalogue the test fills.
class CardAbilityTest : public CombatFixture {
 protected:
  void SetUp() override {
    database = std::make_shared<CardDatabase>();
    CardDatabase::SetShared(database);
  }
  void TearDown() override { CardDatabase::SetShared(nullptr); }

  // Owns the card at `level`.
  void Own(Card card, int level = 1) {
    // The id is copied out first, since moving the card into the catalogue may leave its Id empty.
    const std::string id = card.Id;
    database->Add(std::move(card));
    if (cards == nullptr) {
      cards = platform::CreateObject("PlayerCards")->AddComponent<PlayerCardManager>();
      cards->cardDatabase = database;
    }
    // Each call raises the card by one level, the first one granting it: level 3 takes three
    // calls.
    for (int i = 0; i < level; ++i) cards->AddOrUpgradeCard(id);
  }

  // To be called once the cards and slots are set. An ASSERT that fails here ends only this
  // helper, so hud and drone are valid only if it has passed.
  void BuildFight() {
    Build(/*withHud=*/true, [this] { infos->energy = 1; });
    hud = GameMenuHandler::instance();
    ASSERT_NE(hud, nullptr);
    drone = hudObject->GetComponent<DroneAbility>();
    ASSERT_NE(drone, nullptr);
  }

  // Buttons come in the order of the list's children, which the slot-order test relies on.
  std::vector<BtnSuperWeapon*> Buttons() {
    std::vector<BtnSuperWeapon*> buttons;
    auto* list = SuperWeaponsList::instance();
    for (platform::Transform* child : list->list.Get()->transform().children())
      buttons.push_back(child->gameObject().GetComponent<BtnSuperWeapon>());
    return buttons;
  }

  std::shared_ptr<CardDatabase> database;
  PlayerCardManager* cards = nullptr;
  GameMenuHandler* hud = nullptr;
  DroneAbility* drone = nullptr;
};

TEST_F(CardAbilityTest, CardNamesAreFoundExactlyAfterTrimming) {
  Own(MakeCard("DR07", Item::Drone, {5}));
  BuildFight();
  const int32_t bullets = level->smallGun;
  // Capture starts after the fight is built, so messages from the build cannot upset the empty-log
  // check.
  LogCapture log;
  drone->TryInvoke("");
  drone->TryInvoke("   ");
  EXPECT_TRUE(log.lines().empty()) << "blank slots are silent";
  drone->TryInvoke(" DR07 ");
  EXPECT_EQ(level->smallGun, bullets + 5);
  drone->TryInvoke("dr07");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "method 'dr07'not Found!"));
  EXPECT_EQ(level->smallGun, bullets + 5);

  SuperWeaponsList::instance()->TryInvoke("RE99");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Method 'RE99' not found in SuperWeaponsList!"));
}

// One drone card at a time: the value the fight holds before and after the card runs.
struct DroneCase {
  const char* id;
  float value1;
  float before;
  float after;
};

// Returns a reference, so the test sets the starting value and reads the result through the same
// field. An id without a branch of its own falls through to the friendly health, so a new case
// with another target needs a branch here.
float& DroneTarget(const std::string& id, LevelHandler& level, GameMenuHandler& hud) {
  if (id == "DR01")
    return level.smallGunDamage;
  if (id == "DR04")
    return hud.maxHellFireTime;
  if (id == "DR09")
    return hud.maxMissileTime;
  if (id == "DR06")
    return hud.bulletBtn.Get()->GetComponent<UIFireButton>()->fireRate;
  return level.friendlyCurrentHp;  // DR14
}

class DroneArithmeticTest : public CardAbilityTest,
                            public ::testing::WithParamInterface<DroneCase> {};

TEST_P(DroneArithmeticTest, ChangesTheFightAsTheCardSays) {
  const DroneCase& c = GetParam();
  Own(MakeCard(c.id, Item::Drone, {c.value1}));
  BuildFight();
  float& target = DroneTarget(c.id, *level, *hud);
  target = c.before;
  drone->TryInvoke(c.id);
  EXPECT_FLOAT_EQ(target, c.after);
}

// DR01 drops the fraction of 12.9 and adds 12 to 30. DR04 and DR09 take a percentage off: 25 % of
// 6 leaves 4.5, while 150 % of 4 would leave -2 and stops at 0. DR06 cuts the 0.2 fire rate by
// half, and DR14 adds its 5000 to 900.
INSTANTIATE_TEST_SUITE_P(
    Cards, DroneArithmeticTest,
    ::testing::Values(DroneCase{"DR01", 12.9f, 30, 42}, DroneCase{"DR04", 25, 6, 4.5f},
                      DroneCase{"DR04", 100, 6, 0}, DroneCase{"DR09", 150, 4, 0},
                      DroneCase{"DR06", 50, 0.2f, 0.1f}, DroneCase{"DR14", 5000, 900, 5900}));

// Fractions are cut, not rounded: 1 + 2 = 3 and 1 + 3 = 4, where rounding 2.9 and 3.7 would give 4
// and 5.
TEST_F(CardAbilityTest, RoundCardsAddWholeRounds) {
  Own(MakeCard("DR03", Item::Drone, {2.9f}));
  Own(MakeCard("DR12", Item::Drone, {3.7f}));
  BuildFight();
  level->mediumGun = 1;
  level->largeGun = 1;
  drone->TryInvoke("DR03");
  drone->TryInvoke("DR12");
  EXPECT_EQ(level->mediumGun, 3);
  EXPECT_EQ(level->largeGun, 4);
}

TEST_F(CardAbilityTest, DroneSlotsApplyOnce0Point7SecondsIn) {
  Own(MakeCard("DR07", Item::Drone, {10, 20, 30}), 2);
  PlayerPrefs::SetString("upgradDrone1", "");
  PlayerPrefs::SetString("upgradDrone3", "DR07");
  PlayerPrefs::SetString("upgradDrone5", "DR99");  // unknown: warns, changes nothing
  BuildFight();
  const int32_t bullets = level->smallGun;
  RunSeconds(0.6f);
  EXPECT_EQ(level->smallGun, bullets);
  RunSeconds(0.2f);
  EXPECT_EQ(level->smallGun, bullets + 20);
  // Two more seconds would expose a timer that repeats, as the count would grow by another 20.
  RunSeconds(2.0f);
  EXPECT_EQ(level->smallGun, bullets + 20);
}

TEST_F(CardAbilityTest, AbilitiesOfUnownedCardsDoNothing) {
  // Owning some other card makes the manager exist, so the test meets a card missing from it and
  // not a missing manager. DR07 goes into the catalogue only.
  Own(MakeCard("DR03", Item::Drone, {10}));
  database->Add(MakeCard("DR07", Item::Drone, {10}));
  BuildFight();
  const int32_t bullets = level->smallGun;
  drone->TryInvoke("DR07");
  EXPECT_EQ(level->smallGun, bullets);
}

// The index orders the buttons across both kinds: super weapon 1, reinforcement 2, reinforcement
// 5.
TEST_F(CardAbilityTest, ButtonsAlternateBySlotIndexAndUnownedKeepTheTemplateIcon) {
  Own(MakeCard("RE01", Item::Reinforcement, {300}));
  Own(MakeCard("SU02", Item::SuperWeapon, {50}));
  PlayerPrefs::SetString("upgradReinforcement2", "RE01");
  PlayerPrefs::SetString("upgradSuperWeapon1", "SU02");
  // This slot's key is spelled with upgrads, unlike slot 2's, and the third button below depends
  // on that spelling.
  PlayerPrefs::SetString("upgradsReinforcement5", "RE02");  // not owned (lost cards file)
  BuildFight();
  const std::vector<BtnSuperWeapon*> buttons = Buttons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->Id, "SU02");
  EXPECT_EQ(buttons[1]->Id, "RE01");
  EXPECT_EQ(buttons[2]->Id, "RE02");
  EXPECT_EQ(buttons[0]->icon.Get()->sprite, "icon_SU02");
  EXPECT_EQ(buttons[2]->icon.Get()->sprite, "SuperWeaponIcon");
  buttons[2]->btnFun();  // nothing owned to fire: spent, no crash
}

TEST_F(CardAbilityTest, HealCapsAtOneThousandAndAButtonFiresOnce) {
  Own(MakeCard("RE01", Item::Reinforcement, {300}));
  PlayerPrefs::SetString("upgradReinforcement1", "RE01");
  BuildFight();
  // 900 + 300 would be 1200, so the result shows the cap at 1000.
  level->friendlyHp = 1000;
  level->friendlyCurrentHp = 900;
  hud->ContinueGame();
  BtnSuperWeapon* button = Buttons().at(0);
  button->GetComponent<platform::Button>()->Click();
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 1000);
  EXPECT_TRUE(button->spent());
  EXPECT_FLOAT_EQ(button->GetComponent<platform::Image>()->color.a, 0.0f);
  // A second heal would make this 800. btnFun is called directly, past the Button component, so
  // the card button's own spent state has to stop it.
  level->friendlyCurrentHp = 500;
  button->btnFun();
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 500);

  level->friendlyCurrentHp = 1000;
  // Calling the card itself bypasses the spent button; at full health it must add nothing and
  // leave the bar full.
  SuperWeaponsList::instance()->RE01();
  EXPECT_FLOAT_EQ(level->friendlyCurrentHp, 1000);
  EXPECT_FLOAT_EQ(hud->friendlyHpBar.Get()->fillAmount(), 1.0f);
}

// A card ready to fire pulses for attention; once spent it stands still at its rest size.
TEST_F(CardAbilityTest, AReadyButtonPulsesUntilItIsSpent) {
  Own(MakeCard("RE01", Item::Reinforcement, {300}));
  PlayerPrefs::SetString("upgradReinforcement1", "RE01");
  BuildFight();
  hud->ContinueGame();
  BtnSuperWeapon* button = Buttons().at(0);
  float high = 0.0f;
  for (int frame = 0; frame < 40; ++frame) {
    runtime.RunFrame();
    high = std::max(high, button->transform().localScale().x);
  }
  EXPECT_GT(high, 1.03f) << "pulses while ready";
  button->GetComponent<platform::Button>()->Click();
  ASSERT_TRUE(button->spent());
  runtime.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(button->transform().localScale().x, 1.0f);
}

TEST_F(CardAbilityTest, AirSupportCardsLaunchThroughThePlatformWithTheCardsValues) {
  // Both value lists go by level: at level 2 the helicopter gets damage 60 and a duration of 25.
  Card heli = MakeCard("RE07", Item::Reinforcement, {30, 60});
  heli.Value2Number = {15, 25};
  Own(MakeCard("RE05", Item::Reinforcement, {400}));
  Own(MakeCard("RE11", Item::Reinforcement, {100, 200, 300}), 3);
  Own(MakeCard("SU13", Item::SuperWeapon, {700}));
  Own(std::move(heli), 2);
  PlayerPrefs::SetString("upgradReinforcement1", "RE05");
  PlayerPrefs::SetString("upgradReinforcement2", "RE11");
  PlayerPrefs::SetString("upgradReinforcement3", "RE07");
  PlayerPrefs::SetString("upgradSuperWeapon1", "SU13");
  BuildFight();
  hud->ContinueGame();
  std::vector<float> strikeDamage;
  for (BtnSuperWeapon* button : Buttons()) {
    // Comparing the count before and after the press tells which cards launch an aircraft. The
    // newest is taken to be the last in the list.
    const auto before = platform::FindObjectsOfType<AirCraftController>().size();
    button->btnFun();
    EXPECT_TRUE(button->spent()) << button->Id;
    const auto aircraft = platform::FindObjectsOfType<AirCraftController>();
    if (aircraft.size() > before) {
      ASSERT_TRUE(aircraft.back()->hasMissileDamage);
      strikeDamage.push_back(aircraft.back()->missileDamage);
    }
  }
  // RE11 at level 3 reads the third entry; RE05 its only one.
  EXPECT_EQ(strikeDamage, (std::vector<float>{400, 300}));
  const auto markers = platform::FindObjectsOfType<AircraftCustomTarget>();
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_FLOAT_EQ(markers[0]->maxDamage, 700.0f);
  const auto helicopters = platform::FindObjectsOfType<HelicopterCombat>();
  ASSERT_EQ(helicopters.size(), 1u);
  EXPECT_FLOAT_EQ(helicopters[0]->helicopterDamage, 60.0f);
  EXPECT_FLOAT_EQ(helicopters[0]->combatDuration, 25.0f);
  EXPECT_EQ(helicopters[0]->combatMode, CombatMode::Defensive);
  EXPECT_NE(platform::Find(SuperWeaponsList::kSupportHelicopterButton), nullptr)
      << "the helicopter's button carries the name a key binds to";
}

TEST_F(CardAbilityTest, AirStrikeCardsThatCannotStrikeKeepTheirButton) {
  Own(MakeCard("RE11", Item::Reinforcement, {}), 3);
  Own(MakeCard("RE05", Item::Reinforcement, {100, 200}), 5);
  PlayerPrefs::SetString("upgradReinforcement1", "RE11");
  BuildFight();
  LogCapture log;
  BtnSuperWeapon* button = Buttons().at(0);
  button->btnFun();
  EXPECT_FALSE(button->spent());
  EXPECT_TRUE(button->GetComponent<platform::Button>()->IsInteractable());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error in RE11: the card has no value"));

  // A level past the list is refused rather than read as the last entry.
  database->FindById("RE11")->Value1Number = {100, 200};
  // The edited card has two entries while RE11 is owned at level 3, so the third is missing.
  SuperWeaponsList::instance()->use("RE11");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error in RE11: level 3 lies beyond"));
  EXPECT_TRUE(platform::FindObjectsOfType<AirCraftController>().empty());

  // Without the aircraft template nothing flies and the button stays.
  weapons->airCraftTemplate = {};
  EXPECT_FALSE(SuperWeaponsList::instance()->use("RE05"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Error in RE05: nothing was launched"));
}

TEST_F(CardAbilityTest, SuperWeaponMissileFiresThroughThePlatform) {
  Own(MakeCard("SU02", Item::SuperWeapon, {250}));
  PlayerPrefs::SetString("upgradSuperWeapon1", "SU02");
  BuildFight();
  hud->ContinueGame();
  EXPECT_TRUE(platform::FindObjectsOfType<SuperWeaponMissile>().empty());
  Buttons().at(0)->btnFun();
  EXPECT_TRUE(Buttons().at(0)->spent());
  const auto missiles = platform::FindObjectsOfType<SuperWeaponMissile>();
  ASSERT_EQ(missiles.size(), 1u);
}

// A bonus applied again on every reuse of a pooled bullet would build up: the radius would go 4,
// 5, 6.25 and the extra damage 7, 14.
TEST_F(CardAbilityTest, ProjectileCardsShapeEachPooledBulletOnce) {
  Own(MakeCard("SH11", Item::Shooter, {25}));
  Own(MakeCard("SH03", Item::Shooter, {7}));
  PlayerPrefs::SetString("upgradShooter1", "SH11");
  // The leading space checks that slot names are trimmed.
  PlayerPrefs::SetString("upgradShooter4", " SH03");
  BuildFight();
  hud->ContinueGame();
  level->smallGun = 40;
  level->smallGunDamage = 30;
  // Two bursts with the first burst's bullets back in the pool in between.
  for (int burst = 0; burst < 2; ++burst) {
    for (int i = 0; i < 10; ++i) {
      weapons->BulletShoot();
      RunSeconds(0.1f);
    }
    RunSeconds(10.0f);
  }
  const auto bullets = platform::FindObjectsOfType<BulletHandler>(true);
  ASSERT_FALSE(bullets.empty());
  // Twenty shots from fewer than twenty bullets prove that some were fired twice; without reuse
  // the once-only checks would show nothing.
  ASSERT_LT(bullets.size(), 20u) << "the pool reuses bullets";
  int fired = 0;
  for (BulletHandler* b : bullets) {
    if (b->missile || b->spawnTime == 0.0f)
      continue;  // a spare the pool built ahead and never woke
    ++fired;
    EXPECT_FLOAT_EQ(b->radius, 5.0f) << "4 grown by 25 % once, however often reused";
    EXPECT_FLOAT_EQ(b->extraTrackedVehiclesDamage, 7.0f);
    EXPECT_FLOAT_EQ(b->maxDamage, 30.0f) << "the level's damage is taken first";
  }
  EXPECT_GE(fired, 2);
}

TEST_F(CardAbilityTest, AboutOneBulletInSevenCarriesTheSH01Bonus) {
  Own(MakeCard("SH01", Item::Shooter, {100}));
  PlayerPrefs::SetString("upgradShooter2", "SH01");
  BuildFight();
  hud->ContinueGame();
  // The fixed seed keeps the share the same on every run.
  platform::Random::Shared().SetSeed(11);
  level->smallGun = 140;
  level->smallGunDamage = 20;
  for (int i = 0; i < 140; ++i) {
    weapons->BulletShoot();
    RunSeconds(0.04f);
  }
  int plain = 0, boosted = 0;
  // Each bullet is counted once, by the damage of its last shot. 20 is the level's damage and 120
  // adds the card's 100; both are exact in a float, so == is enough.
  for (BulletHandler* b : platform::FindObjectsOfType<BulletHandler>(true)) {
    if (b->missile || b->spawnTime == 0.0f)
      continue;
    if (b->maxDamage == 20.0f)
      ++plain;
    else if (b->maxDamage == 120.0f)
      ++boosted;
    else
      ADD_FAILURE() << "damage " << b->maxDamage;
  }
  ASSERT_GT(plain + boosted, 100);
  const float share = static_cast<float>(boosted) / static_cast<float>(plain + boosted);
  // One in seven is about 0.143; the bounds leave roughly 0.08 on either side for chance.
  EXPECT_GT(share, 0.07f);
  EXPECT_LT(share, 0.23f);
}

TEST_F(CardAbilityTest, ARoundAddedWhileTheAmmunitionCheckWaitsSavesTheLevel) {
  BuildFight();
  hud->ContinueGame();
  level->smallGun = level->mediumGun = level->largeGun = 0;
  // The check starts with all three guns empty. The round arrives while it is waiting, so it has
  // to look at the ammunition again before it declares the level lost.
  level->StartCheckAmmo();
  RunSeconds(1.0f);
  level->smallGun = 1;
  RunSeconds(1.5f);
  EXPECT_FALSE(hud->outcomeShown());
}

}  // namespace
}  // namespace kestrel::testing
