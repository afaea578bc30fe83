/*
 * Drives the combat HUD by calling its methods and the level's, lets the runtime's clock run, then
 * reads back texts, panels and bars. The fixture builds the scene with the tutorial marked as done
 * and one energy to spend, so each test starts on the start panel with the fight not yet begun.
 * Tests that need a running fight call ContinueGame first, which is also how a paused one resumes.
 * Delays are checked from both sides: a value just before the moment and again just after it.
 */
#include "hud/GameMenuHandler.h"

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/UIFireButton.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Time;

class GameMenuHandlerTest : public CombatFixture {
 protected:
  void SetUp() override {
    // Set before Build so that the HUD finds the tutorial already done when it starts. The
    // tutorial test deletes the key again.
    platform::PlayerPrefs::SetInt("T02", 1);
    // The one energy set here is spent on entering, which is why the first test finds 0 of 10.
    Build(/*withHud=*/true, [this] { infos->energy = 1; });
    hud = GameMenuHandler::instance();
    ASSERT_NE(hud, nullptr);
    runtime.RunSeconds(0.2f);  // the currency refresh 0.1 s in
  }
  // Both helpers follow the handle without a null check, so they are only for objects that still
  // exist.
  std::string TextOf(const platform::Handle<platform::Text>& t) { return t.Get()->text(); }
  // Reads the object's own switch, not its parents': a child of a hidden panel can still count as
  // shown.
  bool Shown(const platform::Handle<GameObject>& h) { return h.Get()->activeSelf(); }

  GameMenuHandler* hud = nullptr;
};

TEST_F(GameMenuHandlerTest, EnteringSpendsOneEnergyAndShowsTheStartPanel) {
  EXPECT_EQ(infos->energy, 0);
  EXPECT_EQ(TextOf(hud->energyText), "0/10");
  EXPECT_TRUE(services.Contains("NotificationManager.Energy"));
  EXPECT_TRUE(Shown(hud->panelStartPause));
  EXPECT_TRUE(Shown(hud->startMenu));
  EXPECT_FALSE(Shown(hud->pusMenu));
  EXPECT_FALSE(Shown(hud->MainGame));
  EXPECT_FALSE(level->gameStarted);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameMenuHandlerTest, LevelNumberAndNames) {
  auto record = std::make_shared<LevelDetaile>();
  record->level = 7;
  record->levelName = "کوهستان";
  record->levelNameEn = "Mountains";
  // Level n is at index n - 1, so level 7 needs seven entries. The first six stay null, as only
  // the current level's record is wanted here.
  manager->levels.assign(7, nullptr);
  manager->levels[6] = record;
  manager->currentlevel = 7;
  // The texts do not follow the record by themselves; this call writes the number, padded to two
  // digits, and the names.
  hud->SetCurrency();
  EXPECT_EQ(TextOf(hud->txtLevelNumStart), "07");
  EXPECT_EQ(TextOf(hud->txtLevelNumComplete), "07");
  EXPECT_EQ(TextOf(hud->txtLevelNameStart), "کوهستان");
  EXPECT_EQ(TextOf(hud->txtLevelNameFailedEn), "Mountains");
}

TEST_F(GameMenuHandlerTest, PercentAndHealthTexts) {
  // Zero is shown as an empty text and not as "0". Other values are rounded for display only: 37.6
  // reads "38" while successPercentage keeps 37.6.
  hud->CheckProgressPercent(0.0f);
  EXPECT_EQ(TextOf(hud->txtNumPercent), "");
  hud->CheckProgressPercent(37.6f);
  EXPECT_EQ(TextOf(hud->txtNumPercent), "38");
  EXPECT_EQ(TextOf(hud->txtNumPercentMissionComplete), "38");
  EXPECT_FLOAT_EQ(hud->successPercentage, 37.6f);
  // 450 health fills 0.45 of the bar, so full health is 1000. At 4 health the share is 0.4
  // percent, which reads "00" although the unit is still alive.
  level->friendlyCurrentHp = 450.0f;
  level->SetFirendlyHpBar();
  EXPECT_EQ(TextOf(hud->friendlyHpPercent), "45");
  EXPECT_FLOAT_EQ(hud->friendlyHpBar.Get()->fillAmount(), 0.45f);
  level->friendlyCurrentHp = 4.0f;
  level->SetFirendlyHpBar();
  EXPECT_EQ(TextOf(hud->friendlyHpPercent), "00");
}

TEST_F(GameMenuHandlerTest, FrameRateCounter) {
  // A fixed frame length makes the expected rate exact, whatever the speed of the machine.
  runtime.SetFrameTime(1.0f / 60.0f);
  runtime.RunSeconds(1.2f);
  EXPECT_EQ(TextOf(hud->FrameRate), "FPS: 60.0");
}

TEST_F(GameMenuHandlerTest, PauseFreezesTimeAfterOnePointEightSecondsAndNotBefore) {
  hud->ContinueGame();
  EXPECT_TRUE(level->gameStarted);
  EXPECT_TRUE(Shown(hud->MainGame));
  hud->OpenPusMenu(false);
  EXPECT_FALSE(level->gameStarted);
  EXPECT_TRUE(Shown(hud->pusMenu));
  // The two runs end at 1.7 and about 1.84 seconds, one on each side of the 1.8 second delay.
  runtime.RunSeconds(1.7f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  runtime.RunSeconds(0.14f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
  const float frozen = Time::time();
  // Frames go on running while the game is frozen, so an unchanged scaled time shows that the time
  // scale holds it and not a stopped runtime.
  runtime.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(Time::time(), frozen) << "scaled time stands still";
  hud->ContinueGame();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(level->gameStarted);
}

TEST_F(GameMenuHandlerTest, ResumingWithinOnePointEightSecondsKeepsTimeRunning) {
  hud->ContinueGame();
  hud->OpenPusMenu(false);
  runtime.RunSeconds(1.0f);
  hud->ContinueGame();
  // Checked on every frame, because a pause left over from before the resume could freeze time
  // briefly and be missed by one check at the end.
  for (int i = 0; i < 150; ++i) {
    runtime.RunFrame();
    ASSERT_FLOAT_EQ(Time::timeScale(), 1.0f) << "frame " << i;
  }
  // A second pause shortly after gets its own full 1.8 seconds.
  hud->OpenPusMenu(false);
  runtime.RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameMenuHandlerTest, TutorialOnTheFirstFight) {
  platform::PlayerPrefs::DeleteKey("T02");
  // A handle and not a plain pointer, so that it can still be asked about the object after its
  // removal.
  const platform::Handle<GameObject> second =
      platform::Instantiate("CombatHud", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  runtime.RunFrame();
  EXPECT_TRUE(second.IsGone()) << "one HUD per fight";
  EXPECT_EQ(GameMenuHandler::instance(), hud);
  // The first HUD again, as if the player had never pressed play.
  hud->ContinueGame();
  EXPECT_EQ(platform::PlayerPrefs::GetInt("T02"), 1);
  EXPECT_TRUE(services.Contains("Analytics.NewDesignEvent(Toutrial:T02)"));
}

TEST_F(GameMenuHandlerTest, AmmunitionTextsAfterHoldingFire) {
  // Ammunition is set after play has started, and each count differs so that a text showing the
  // wrong weapon is noticed.
  hud->ContinueGame();
  level->smallGun = 3;
  level->mediumGun = 4;
  level->largeGun = 2;
  auto* fire = hud->bulletBtn.Get()->GetComponent<UIFireButton>();
  // The pointer events are sent straight to the button. One second of holding is enough to use up
  // three rounds; the medium count must stay at 4, as an empty gun does not draw on the next.
  fire->OnPointerDown({});
  runtime.RunSeconds(1.0f);
  fire->OnPointerUp({});
  EXPECT_EQ(TextOf(hud->smallGun), "0");
  EXPECT_EQ(TextOf(hud->mediumGun), "4");
  EXPECT_FALSE(hud->smallGunBar.Get()->gameObject().activeSelf()) << "hidden when empty";
}

TEST_F(GameMenuHandlerTest, RocketReloadBarFillsOverFourSeconds) {
  hud->ContinueGame();
  level->mediumGun = 3;
  hud->MissileShoot();
  EXPECT_EQ(level->mediumGun, 2);
  EXPECT_TRUE(hud->isMissileTimerRunning);
  EXPECT_FLOAT_EQ(hud->missileBar.Get()->fillAmount(), 0.0f);
  // Two of the four seconds give half a bar. The margin of 0.02 is 0.08 seconds of filling, which
  // leaves room for a few frames of rounding.
  runtime.RunSeconds(2.0f);
  EXPECT_NEAR(hud->missileBar.Get()->fillAmount(), 0.5f, 0.02f);
  hud->MissileShoot();
  EXPECT_EQ(level->mediumGun, 2) << "not while reloading";
  // 4.1 seconds in total, just past the reload, so the next shot is accepted and takes the count
  // from 2 to 1.
  runtime.RunSeconds(2.1f);
  EXPECT_FALSE(hud->isMissileTimerRunning);
  EXPECT_FLOAT_EQ(hud->missileBar.Get()->fillAmount(), 1.0f);
  hud->MissileShoot();
  EXPECT_EQ(level->mediumGun, 1);
  // The heavy weapon's bar takes six seconds.
  level->largeGun = 2;
  hud->HellFireShoot();
  // Half of the six seconds gives the same 0.5.
  runtime.RunSeconds(3.0f);
  EXPECT_NEAR(hud->hellFireBar.Get()->fillAmount(), 0.5f, 0.02f);
}

TEST_F(GameMenuHandlerTest, EndPanelWithStarsAfterVictory) {
  hud->ContinueGame();
  // The percentage must be set before the panel opens, since the stars are worked out from it: 100
  // gives all three.
  hud->CheckProgressPercent(100.0f);
  level->OpenPanelMissionComplete();
  EXPECT_TRUE(Shown(hud->Currency));
  EXPECT_FALSE(Shown(hud->MainGame));
  EXPECT_FALSE(Shown(hud->panelMissionComplete)) << "a second passes first";
  runtime.RunSeconds(1.05f);
  EXPECT_TRUE(Shown(hud->panelMissionComplete));
  EXPECT_FALSE(Shown(hud->panelMissionFailed));
  // The stars come after the panel and not with it, so they get time of their own before they are
  // counted.
  runtime.RunSeconds(1.5f);
  EXPECT_EQ(hud->shownStars(), 3);
  EXPECT_TRUE(hud->victoryStars[2].Get()->activeSelf());
  EXPECT_EQ(TextOf(hud->txtNewLevelScoreComplete), "200");
  EXPECT_EQ(TextOf(hud->txtCompleteScore), "200");
}

TEST_F(GameMenuHandlerTest, DefeatByAmmunitionShowsItsCause) {
  hud->ContinueGame();
  hud->CheckProgressPercent(50.0f);
  // The argument picks the cause shown: false brings up the ammunition notice and leaves the other
  // one hidden.
  level->OpenPanelMissionFailed(false);
  runtime.RunSeconds(2.0f);
  EXPECT_TRUE(Shown(hud->panelMissionFailed));
  EXPECT_TRUE(Shown(hud->noAmmo));
  EXPECT_FALSE(Shown(hud->friendlyKilled));
  EXPECT_EQ(hud->shownStars(), 0) << "exactly 50 percent: no star";
  EXPECT_FALSE(hud->victory());
}

}  // namespace
}  // namespace kestrel::testing
