/*
 * Exercises the menu as a whole: the wiring of its template, energy, currency, panels and tabs,
 * settings, free-video waits, the tutorial, and the checks on authored rank badges. Tests arrange
 * preferences and player data before Open or inside its callback, since the menu settles much of
 * its state while it is built, and then act through buttons or public methods. Time has two
 * sources here: the fixture's clock moves when a test advances it, while running frames drives the
 * delays and refreshes. Reopen builds the menu again over the same stored state, which is how a
 * return from a fight is played through.
 */
#include "menus/MainMenu.h"

#include <gtest/gtest.h>

#include "menus/AdCooldown.h"
#include "menus/MenuUi.h"
#include "menus/ProfilePanel.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::DateTime;
using platform::GameObject;
using platform::Handle;
using platform::PlayerPrefs;
using platform::TimeSpan;

class MainMenuTest : public MenuFixture {};

// An empty handle or an object without a button also gives false, so a false result alone does not
// prove that a button exists and is disabled.
bool Interactable(const Handle<GameObject>& h) {
  auto* button = h.Get() != nullptr ? h.Get()->GetComponent<platform::Button>() : nullptr;
  return button != nullptr && button->interactable();
}

TEST_F(MainMenuTest, TemplateWiresEveryReference) {
  Open();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(home, nullptr);
  // The list holds pointers to the handles, so each is resolved in the menu itself after Open has
  // wired it. A reference added to the menu later is covered once it is entered here.
  for (const Handle<GameObject>* h : {&menu->MainMenuPanel,
                                      &menu->upgradeItems,
                                      &menu->homeItems,
                                      &menu->gunItem,
                                      &menu->shop,
                                      &menu->supportPanel,
                                      &menu->mainCardBack,
                                      &menu->chestRoom,
                                      &menu->chestRoomUI,
                                      &menu->profilePanel,
                                      &menu->loadingPanel,
                                      &menu->networkPanel,
                                      &menu->energyPanel,
                                      &menu->comingSoon,
                                      &menu->noCash,
                                      &menu->rankSystem,
                                      &menu->ratePanel,
                                      &menu->scoreBoardRewards,
                                      &menu->videoComingSoon,
                                      &menu->dailyRewardPanel,
                                      &menu->Tutorial01,
                                      &menu->Tutorial03,
                                      &menu->Tutorial04,
                                      &menu->Tutorial05,
                                      &menu->mainNotif,
                                      &menu->goldImg,
                                      &menu->cashImg,
                                      &menu->goldVideoBtn,
                                      &menu->cashVideoBtn,
                                      &menu->supportPage,
                                      &menu->energyBtn,
                                      &menu->energyVideoBtn,
                                      &menu->energyGoldBtn,
                                      &menu->energyCloseBtn,
                                      &menu->profileBtn,
                                      &menu->dailyRewardBtn,
                                      &menu->rankBtn,
                                      &menu->supportBtn,
                                      &menu->vibrationBtn,
                                      &menu->tutorial03OkBtn,
                                      &menu->closeChestBtn,
                                      &home->listParent,
                                      &home->settingPanel,
                                      &home->goalnotif,
                                      &home->Goals,
                                      &home->LevelName,
                                      &home->goalList,
                                      &home->bar,
                                      &home->claimBtn,
                                      &home->claimed,
                                      &home->playBtn,
                                      &home->goalsBtn,
                                      &home->settingsBtn,
                                      &home->LevelPreviewPos})
    EXPECT_NE(h->Get(), nullptr);
  EXPECT_EQ(menu->mainMenu.size(), 5u);
  for (const ButtonState& tab : menu->mainMenu) {
    EXPECT_NE(tab.btn.Get(), nullptr);
    EXPECT_NE(tab.activeBtn.Get(), nullptr);
  }
  EXPECT_EQ(menu->viberationBtns.size(), 2u);
  EXPECT_GE(menu->backButtons.size(), 10u);
  for (const auto& back : menu->backButtons) EXPECT_NE(back.Get(), nullptr);
  EXPECT_NE(menu->touchSen.Get(), nullptr);
  EXPECT_NE(menu->soundVol.Get(), nullptr);
  EXPECT_NE(home->scrollRect.Get(), nullptr);
  EXPECT_NE(home->viewport.Get(), nullptr);
  EXPECT_NE(home->goalChestBar.Get(), nullptr);
  // Opening the menu also registers it as the service that shows the currency.
  EXPECT_EQ(GameServices::Current().menuCurrency, menu);
}

TEST_F(MainMenuTest, EnergyRegeneratesAtOpenAndAgainAfterTwelveMinutes) {
  Open([&] {
    infos->energy = 4;
    infos->lastgame = Now() - TimeSpan::FromMinutes(30);
  });
  EXPECT_EQ(infos->energy, 6);
  // The reference moves to now, and the six minutes left over from the 30 are dropped. Were they
  // kept, the next point would come after six more minutes and the check at eleven would read 7.
  EXPECT_EQ(infos->lastgame, Now());
  clock.Advance(TimeSpan::FromMinutes(11));
  runtime.RunFrames(3);
  EXPECT_EQ(infos->energy, 6);
  clock.Advance(TimeSpan::FromMinutes(1));
  runtime.RunFrame();
  EXPECT_EQ(infos->energy, 7);
  EXPECT_EQ(TextOf(menu->energyText), "7/10");
}

TEST_F(MainMenuTest, EmptyEnergyShowsTheWaitThenThePoint) {
  Open([&] {
    infos->energy = 0;
    // One minute short of a point. At zero energy the label shows the time still to wait, "1 : 0",
    // in place of "0/10".
    infos->lastgame = Now() - TimeSpan::FromMinutes(11);
  });
  EXPECT_EQ(TextOf(menu->energyText), "1 : 0");
  clock.Advance(TimeSpan::FromMinutes(1));
  runtime.RunFrame();
  EXPECT_EQ(infos->energy, 1);
  EXPECT_EQ(TextOf(menu->energyText), "1/10");
}

TEST_F(MainMenuTest, CurrencySendsAtMostOncePerSecondButSavesEveryChange) {
  Open();
  runtime.RunSeconds(1.6f);  // the refresh half a second in, and its quiet second
  // Drops the calls made while opening, so that the counts below start from zero.
  services.Clear();
  infos->gold = 10;
  // Nothing has been sent for a second, so this change goes out at once and starts a new quiet
  // second that holds back the next two.
  menu->SetCurrency();
  infos->gold = 20;
  runtime.RunSeconds(0.2f);
  menu->SetCurrency();
  infos->gold = -5;  // an overspend
  runtime.RunSeconds(0.2f);
  menu->SetCurrency();
  EXPECT_EQ(services.Count("NetHandler.UpdateCurrency"), 1);
  EXPECT_EQ(services.Count("OfflineSaveSystem.SaveProgressIfReady"), 2)
      << "the changes inside the quiet second are saved at once";
  // The overspend is corrected in the player data itself and not just in the text, so -5 becomes 0
  // in both.
  EXPECT_EQ(infos->gold, 0);
  EXPECT_EQ(TextOf(menu->goldText), "0");
  // Together with the 0.4 seconds already run this makes 1.1 since the first send. The quiet
  // second is over, and the two waiting changes leave as a single call.
  runtime.RunSeconds(0.7f);
  EXPECT_EQ(services.Count("NetHandler.UpdateCurrency"), 2) << "the waiting change goes out";
  runtime.RunSeconds(2.0f);
  EXPECT_EQ(services.Count("NetHandler.UpdateCurrency"), 2) << "nothing more to send";
}

TEST_F(MainMenuTest, PanelStack) {
  LogCapture log;
  Open();
  const Handle<GameObject> a = menu->gunItem, b = menu->profilePanel;
  // Starts from an empty stack; otherwise the screen shown at opening would count towards the
  // sizes checked below.
  menu->DisablePanels();
  menu->OpentPanelStackPush(a);
  menu->OpentPanelStackPush(b);
  menu->OpentPanelStackPush(b);
  ASSERT_EQ(menu->OpenPanelStack.size(), 2u) << "the top is not stacked twice";
  // Pushing a panel hides the one beneath it, which stays on the stack and returns when the upper
  // one is popped.
  EXPECT_FALSE(Shown(a));
  EXPECT_TRUE(Shown(b));
  // Positions count from 0, so two open panels have positions 0 and 1. Both 2 and -1 are refused,
  // and the stack stays as it was.
  menu->OpentPanelStackPop(2);
  menu->OpentPanelStackPop(-1);
  EXPECT_EQ(menu->OpenPanelStack.size(), 2u);
  EXPECT_TRUE(log.Has("no open panel at stack position 2"));
  menu->OpentPanelStackPop(1);
  EXPECT_TRUE(Shown(a));
  EXPECT_FALSE(Shown(b));
  menu->OpentPanelStackPush(b);
  // Opening a tab replaces the whole stack: both earlier panels are hidden and the shop is the one
  // entry left.
  menu->OpenTab(MainMenu::kShopTab);
  EXPECT_FALSE(Shown(a));
  EXPECT_FALSE(Shown(b));
  ASSERT_EQ(menu->OpenPanelStack.size(), 1u);
  EXPECT_EQ(menu->OpenPanelStack[0], menu->shop);
  EXPECT_TRUE(Shown(menu->mainMenu[0].activeBtn));
  EXPECT_FALSE(Shown(menu->mainMenu[2].activeBtn));
}

TEST_F(MainMenuTest, BackClosesNoticesThenPanelsThenReturnsToTheLevels) {
  Open();
  menu->OpenTab(MainMenu::kGunTab);
  menu->openProfilePanel();
  infos->energy = 3;
  menu->energyBtn.Get()->GetComponent<platform::Button>()->Click();
  ASSERT_TRUE(Shown(menu->energyPanel));
  // The energy notice lies over the panel stack, so the first Back closes it and leaves the
  // profile open. The second takes the profile off and uncovers the gun screen.
  EXPECT_TRUE(menu->Back());
  EXPECT_FALSE(Shown(menu->energyPanel));
  EXPECT_TRUE(Shown(menu->profilePanel));
  EXPECT_TRUE(menu->Back());
  EXPECT_TRUE(Shown(menu->gunItem));
  // The placeholder's own back button does what Esc does.
  menu->gunItem.Get()
      ->transform()
      .Find("BackButton")
      ->gameObject()
      .GetComponent<platform::Button>()
      ->Click();
  EXPECT_TRUE(Shown(menu->homeItems));
  // False tells the caller that Back found nothing to close.
  EXPECT_FALSE(menu->Back()) << "nothing below the level select";
}

TEST_F(MainMenuTest, VibrationSetting) {
  // Image 1 stands for a stored 1, and image 0 for every other case here, including a missing key.
  // Flipping therefore writes 0 after a 1 and 1 after the rest: a stored 7 shows image 0 and
  // becomes 1.
  struct {
    bool present;
    int stored;
    int shownAtStart;
    int writtenAfterFlip;
  } const cases[] = {
      {false, 0, 0, 1}, {true, 0, 0, 1}, {true, 1, 1, 0}, {true, 7, 0, 1}, {true, -1, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.present ? std::to_string(c.stored) : "absent");
    if (c.present)
      PlayerPrefs::SetInt("NoVib", c.stored);
    else
      PlayerPrefs::DeleteKey("NoVib");
    if (menuObject == nullptr)
      Open();
    else
      Reopen();
    // The images sit on the (closed) settings panel: their own flags tell.
    const auto on = [&](int i) { return menu->viberationBtns[i].Get()->activeSelf(); };
    EXPECT_TRUE(on(c.shownAtStart));
    EXPECT_FALSE(on(1 - c.shownAtStart));
    menu->Vibration();
    EXPECT_EQ(PlayerPrefs::GetInt("NoVib"), c.writtenAfterFlip);
    EXPECT_TRUE(on(c.writtenAfterFlip));
    EXPECT_FALSE(on(1 - c.writtenAfterFlip));
  }
}

TEST_F(MainMenuTest, SettingsWriteTheirKeys) {
  Open();
  menu->soundVol.Get()->SetValue(0.25f);
  menu->touchSen.Get()->SetValue(0.8f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MasterVolume"), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("TouchSen"), 0.8f);
  // The sensitivity is held twice, as a preference and in the manager, and moving the slider has
  // to update both.
  EXPECT_FLOAT_EQ(manager->touchSen, 0.8f);
}

TEST_F(MainMenuTest, FreeVideoCountdown) {
  // The key holds the moment the wait ends, not the moment the video was watched; a second key per
  // currency tells which video is waiting.
  PlayerPrefs::SetString("LastAdtime", AdCooldown::Format(DateTime::Now().AddHours(2)));
  PlayerPrefs::SetInt("GoldAd", 1);
  Open();
  runtime.RunSeconds(1.1f);
  // Still the full two hours after 1.1 seconds of frames, because the fixture's clock has not been
  // advanced. The frames are needed for the timer text to refresh.
  EXPECT_EQ(TextOf(menu->goldTimer), "02:00:00");
  EXPECT_FALSE(Interactable(menu->goldVideoBtn));
  EXPECT_TRUE(Interactable(menu->cashVideoBtn)) << "the cash video was not watched";
  EXPECT_FALSE(Shown(menu->mainNotif));
  // One second past the end, so the next refresh finds the wait over, removes both keys and frees
  // the button.
  clock.Advance(TimeSpan::FromHours(2) + TimeSpan::FromSeconds(1));
  runtime.RunSeconds(1.1f);
  EXPECT_FALSE(PlayerPrefs::HasKey("LastAdtime"));
  EXPECT_FALSE(PlayerPrefs::HasKey("GoldAd"));
  EXPECT_TRUE(Interactable(menu->goldVideoBtn));
  EXPECT_TRUE(Shown(menu->mainNotif));
}

TEST_F(MainMenuTest, FreeVideoCooldownOutOfRange) {
  LogCapture log;
  // Unreadable: over, keys gone.
  PlayerPrefs::SetString("LastAdtime", "not a time");
  PlayerPrefs::SetInt("CashAd", 1);
  // Read also writes: a wait that is over or unreadable has its keys removed, so one call is
  // enough to bring the stored state back in order.
  AdCooldown::Reading r = AdCooldown::Read(DateTime::Now());
  EXPECT_EQ(r.phase, AdCooldown::Phase::Over);
  EXPECT_FALSE(PlayerPrefs::HasKey("LastAdtime"));
  EXPECT_FALSE(PlayerPrefs::HasKey("CashAd"));
  EXPECT_TRUE(log.Has("LastAdtime"));
  // Twenty hours ahead (the clock was set back): six hours at most, and stored so.
  PlayerPrefs::SetString("LastAdtime", AdCooldown::Format(DateTime::Now().AddHours(20)));
  r = AdCooldown::Read(DateTime::Now());
  EXPECT_EQ(r.phase, AdCooldown::Phase::Running);
  EXPECT_EQ(r.left, "06:00:00");
  // Shows that the limit was written back. Had the twenty hours stayed in the preference, almost
  // fourteen would still be left at this point.
  clock.Advance(TimeSpan::FromHours(6) + TimeSpan::FromSeconds(1));
  EXPECT_EQ(AdCooldown::Read(DateTime::Now()).phase, AdCooldown::Phase::Over);
}

TEST_F(MainMenuTest, ChargeByGold) {
  Open();
  infos->energy = 3;
  // A refill costs 99 gold, so 98 is one short: the energy stays at 3, and the player is taken
  // from the energy panel to the shop.
  infos->gold = 98;
  menu->OpenEnergy();
  menu->ChargeByGold();
  EXPECT_EQ(infos->energy, 3);
  EXPECT_FALSE(Shown(menu->energyPanel));
  EXPECT_TRUE(Shown(menu->shop));
  infos->gold = 99;
  menu->OpenEnergy();
  menu->ChargeByGold();
  // Exactly the price is enough. It leaves no gold and fills the energy to ten whatever it was
  // before.
  EXPECT_EQ(infos->gold, 0);
  EXPECT_EQ(infos->energy, 10);
  EXPECT_FALSE(Shown(menu->energyPanel));
}

TEST_F(MainMenuTest, LandingTab) {
  Open([&] { manager->currentlevel = 5; });
  EXPECT_TRUE(Shown(menu->homeItems)) << "the run's first visit";
  // The first visit sets this flag in the manager, which outlives the menu object. The next
  // opening can therefore tell that it is a return and lands on the gun screen.
  EXPECT_TRUE(manager->mainMenuHome);
  Reopen();
  EXPECT_TRUE(Shown(menu->gunItem)) << "back from a fight";
}

TEST_F(MainMenuTest, TutorialChain) {
  // Removing the step keys makes this a new player. It comes before Open, because the menu picks
  // the hint to show while it is built.
  for (const char* step : {"T01", "T03", "T04", "T05"}) PlayerPrefs::DeleteKey(step);
  Open([&] { manager->currentlevel = 1; });
  EXPECT_TRUE(Shown(menu->Tutorial01));
  EXPECT_TRUE(services.Contains("Analytics.NewDesignEvent(Toutrial:T01)"));
  EXPECT_TRUE(menu->ShouldDeferNonTutorialPanels());
  // Starting the first fight writes this key; setting it by hand skips the fight, and the rebuilt
  // menu goes on to the next step.
  PlayerPrefs::SetInt("T01", 1);
  Reopen();
  EXPECT_TRUE(Shown(menu->Tutorial03));
  // Confirming this hint completes its step and brings up the next one at once, without another
  // visit to the menu.
  menu->tutorial03OkBtn.Get()->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(PlayerPrefs::GetInt("T03"), 1);
  EXPECT_FALSE(Shown(menu->Tutorial03));
  EXPECT_TRUE(Shown(menu->Tutorial04));
  // The gun screen completes T04; then the level tab completes T05 and points at level 1.
  PlayerPrefs::SetInt("T04", 1);
  menu->Tutorial04.Get()->SetActive(false);
  menu->Tutorial05.Get()->SetActive(true);
  menu->OpenTab(MainMenu::kHomeTab);
  EXPECT_EQ(PlayerPrefs::GetInt("T05"), 1);
  EXPECT_FALSE(Shown(menu->Tutorial05));
  EXPECT_TRUE(Shown(menu->Tutorial01));
  EXPECT_TRUE(services.Contains("Analytics.NewDesignEvent(Toutrial:T05)"));
}

// A new player names themselves while the level select's hint is up: the hint draws over every
// screen, so it steps aside while the name box is open and comes back on top afterwards.
TEST_F(MainMenuTest, TutorialHintStepsAsideForTheNameBox) {
  for (const char* step : {"T01", "T03", "T04", "T05"}) PlayerPrefs::DeleteKey(step);
  Open([&] { manager->currentlevel = 1; });
  ASSERT_TRUE(Shown(menu->Tutorial01));
  menu->openProfilePanel();
  runtime.RunFrame();
  auto* profile = menu->profilePanel.Get()->GetComponent<ProfilePanel>();
  ASSERT_NE(profile, nullptr);

  ASSERT_TRUE(menu_ui::Click(profile->changeNameBtn));
  EXPECT_TRUE(Shown(profile->changeNamePanel));
  EXPECT_FALSE(Shown(menu->Tutorial01)) << "the hint would cover Save and Cancel";
  // Hiding the hint must not end the tutorial, or other panels would be free to open over the name
  // box.
  EXPECT_TRUE(menu->ShouldDeferNonTutorialPanels()) << "the tutorial is still under way";
  // A hint the tutorial asks for meanwhile waits too; a refused name reopens the box, still one
  // hold.
  menu->ShowTutorialPanel(menu->Tutorial04);
  EXPECT_FALSE(Shown(menu->Tutorial04));
  // Asks for the box while it is already open. If each request added a hold of its own, the single
  // Cancel below would release one and leave the hints hidden.
  profile->OpenChangeNamePanel();

  ASSERT_TRUE(menu_ui::Click(profile->cancelNameBtn));
  EXPECT_TRUE(Shown(menu->Tutorial01));
  EXPECT_TRUE(Shown(menu->Tutorial04));
  EXPECT_FALSE(menu->tutorialHintsHeld());
  // Later children are drawn over earlier ones, so the hint has to be its parent's last child to
  // lie above the other screens.
  const platform::Transform& hint = menu->Tutorial04.Get()->transform();
  EXPECT_EQ(hint.parent()->children().back(), &hint) << "back on top of the menu";
  menu->Tutorial04.Get()->SetActive(false);

  // Saving closes the box as Cancel does.
  ASSERT_TRUE(menu_ui::Click(profile->changeNameBtn));
  profile->nameInput.Get()->SetText("Falcon");
  ASSERT_TRUE(menu_ui::Click(profile->saveNameBtn));
  EXPECT_TRUE(Shown(menu->Tutorial01));

  // Leaving the profile with the box open brings the hint back; coming back to the open box
  // sends it away again.
  ASSERT_TRUE(menu_ui::Click(profile->changeNameBtn));
  // The box is left without Save or Cancel here, so switching the panel off has to release the
  // hold; otherwise the hint would stay hidden with no button in reach to bring it back.
  menu->profilePanel.Get()->SetActive(false);
  EXPECT_TRUE(Shown(menu->Tutorial01));
  menu->profilePanel.Get()->SetActive(true);
  EXPECT_FALSE(Shown(menu->Tutorial01));
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

TEST_F(MainMenuTest, SupportOpensTheConfiguredPage) {
  LogCapture log;
  Open();
  // With no address configured the call leaves a log message and opens nothing.
  menu->support();
  EXPECT_TRUE(log.Has("no support-chat page"));
  menu->supportChatUrl = "https://support.example/chat";
  home->settingsBtn.Get()->GetComponent<platform::Button>()->Click();
  menu->supportBtn.Get()->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(TextOf(menu->supportPageText), "https://support.example/chat")
      << "without a browser the address is shown";
  std::string opened;
  // Once a callback is set it receives the address. The text is copied into the local string
  // because a string_view does not own what it points to.
  menu->openPage = [&](std::string_view page) { opened = page; };
  menu->support();
  EXPECT_EQ(opened, "https://support.example/chat");
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// The waiting panel counts on real time: the paused game under it does not keep it up.
TEST_F(MainMenuTest, WaitingPanelHidesItselfAfterTenSecondsUnlessTheReplyComesFirst) {
  Open();
  GameObject* panel = menu->loadingPanel.Get();
  ASSERT_NE(panel, nullptr);
  // Turns seconds into whole frames of 0.02: 9.8 becomes 490 and 0.4 becomes 20. Adding a half
  // before the cast keeps a small float error from dropping a frame.
  auto seconds = [&](float s) {
    for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i) runtime.RunFrame();
  };
  // Stops game time for the whole test, so a panel that counted scaled time would never hide. The
  // scale is global and is put back at the end.
  platform::Time::SetTimeScale(0.0f);
  panel->SetActive(true);
  seconds(9.8f);
  EXPECT_TRUE(panel->activeSelf()) << "still waiting before ten seconds";
  seconds(0.4f);
  EXPECT_FALSE(panel->activeSelf()) << "no reply within ten seconds";

  // A reply closes it early; the next wait gets its full ten seconds again.
  panel->SetActive(true);
  // Six seconds of the first wait and 9.8 of the second add up to 15.8. The panel still being up
  // then shows that the count starts anew each time it is activated.
  seconds(6.0f);
  panel->SetActive(false);
  panel->SetActive(true);
  seconds(9.8f);
  EXPECT_TRUE(panel->activeSelf());
  seconds(0.4f);
  EXPECT_FALSE(panel->activeSelf());
  platform::Time::SetTimeScale(1.0f);
}

struct RankBadgesCase {
  std::string badges;
  const char* problem;  // nullptr: accepted
};

// Seven good badges followed by `last`.
std::string SevenAnd(const std::string& last) {
  // Seven entries take the indexes 0 to 6, so the one under test is the eighth and is reported as
  // "badge 7". Passing two objects in one text gives the list of nine.
  std::string list = "[";
  for (int i = 0; i < 7; ++i) list += R"({"sprite": "b"}, )";
  return list + last + "]";
}

TEST_F(MainMenuTest, RankBadgesAreAuthoredAndCheckedAtLoad) {
  Open();
  ASSERT_EQ(menu->rankSprite.size(), MainMenu::kRankSprites);
  EXPECT_EQ(menu->rankSprite[5].sprite, "rank_badge_5");
  EXPECT_EQ(menu->rankSprite[5].name, "سرگرد  Major");

  const RankBadgesCase cases[] = {
      {SevenAnd(R"({"sprite": "b", "name": "Top"})"), nullptr},
      {"{}", "expected a list of rank badges"},
      {"[]", "expected 8 rank badges (profile ranks 0 to 7), found 0"},
      {SevenAnd(R"({"sprite": "b"}, {"sprite": "b"})"), "found 9"},
      {SevenAnd(R"({"name": "Top"})"), "badge 7: needs a sprite name"},
      {SevenAnd(R"({"sprite": ""})"), "badge 7: needs a sprite name"},
      {SevenAnd(R"({"sprite": 3})"), "badge 7.sprite: expected a text"},
      {SevenAnd(R"({"sprite": "b", "colour": "red"})"), "badge 7: unknown member \"colour\""},
      {SevenAnd(R"("b")"), "badge 7: expected an object"},
  };
  int n = 0;
  for (const RankBadgesCase& c : cases) {
    SCOPED_TRACE(c.badges);
    // The counter gives every document its own template name, Badges0, Badges1 and so on, so that
    // the cases do not meet under one name in the shared library.
    const std::string doc = R"({"templates": [{"name": "Badges)" + std::to_string(n++) +
                            R"(", "components": [{"type": "MainMenu", "fields": {"rankSprite": )" +
                            c.badges + "}}]}]}";
    const platform::ContentErrors errors =
        platform::TemplateLibrary::Instance().LoadDocument(platform::Json::parse(doc), "m.json");
    if (c.problem == nullptr) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    // Asserted before the message is read, since errors[0] needs an entry. It also shows that one
    // mistake is reported once and draws no follow-up errors.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find(c.problem), std::string::npos) << errors[0].message;
  }
}

}  // namespace
}  // namespace kestrel::testing
