/*
 * Drives the rank, profile, rename, leaderboard, weekly prize and rating panels in the real menu
 * scene. Tests prepare PlayerPrefs and Infos, open the menu, click or type, and then compare the
 * widgets, the stored keys and the calls recorded by services. Server answers are played by hand,
 * through services.nameAnswer for a rename and through the leaderboard entry of GameServices for
 * the board, so a test decides when an answer comes, even too late. Rules that need no scene, such
 * as rank indexes and name cutting, are called directly.
 */
#include <gtest/gtest.h>

#include "menus/Avatar.h"
#include "menus/ButtonLeaderboardelement.h"
#include "menus/LeaderBoard.h"
#include "menus/MenuUi.h"
#include "menus/PanelButton.h"
#include "menus/PlaceholderController.h"
#include "menus/ProfilePanel.h"
#include "menus/RankSystemPanel.h"
#include "menus/RatePanel.h"
#include "menus/ScoreBoardRewards.h"
#include "platform/input/InputInjector.h"
#include "platform/input/TextInput.h"
#include "platform/present/ScreenEffect.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "state/PrefsKeys.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::DateTime;
using platform::GameObject;
using platform::PlayerPrefs;

class RankProfileTest : public MenuFixture {
 protected:
  template <class T>
  T* On(const platform::Handle<GameObject>& h) {
    return h.Get() != nullptr ? h.Get()->GetComponent<T>() : nullptr;
  }
  // Searches the current menuObject, so after Reopen() it finds the new scene's objects. Pointers
  // taken before that belong to the destroyed scene.
  GameObject* Find(std::string_view path) {
    platform::Transform* t = menuObject->transform().Find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
  }
  LeaderBoard* Board() {
    GameObject* go = Find("Leaderboard/LeaderboardPanel");
    return go != nullptr ? go->GetComponent<LeaderBoard>() : nullptr;
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so callers still check
  // the board themselves.
  void OpenBoard() {
    ASSERT_TRUE(
        menu_ui::Click(platform::Handle<GameObject>(Find("Leaderboard/LeaderboardButton"))));
    runtime.RunFrame();
  }
  void CloseBoard() {
    menu_ui::Click(platform::Handle<GameObject>(Find("Leaderboard/LeaderboardPanel/BackButton")));
    runtime.RunFrame();
  }
};

TEST(RankTable, ProfileAndPanelIndexFollowCompletedLevels) {
  struct Case {
    int32_t levels, profile, panel;
  };
  // The panel index is the profile index less one, held at 0: 25 levels give 5 and 4, while 1
  // level gives 0 and 0. The pairs 1 and 2, and 7 and 8, stand on both sides of a step, and 90
  // shows that the last rank is kept.
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {1, 0, 0},
                                         {2, 1, 0},
                                         {4, 2, 1},
                                         {7, 2, 1},
                                         {8, 3, 2},
                                         {12, 4, 3},
                                         {25, 5, 4},
                                         {30, 6, 5},
                                         {40, 7, 6},
                                         {90, 7, 6}}) {
    EXPECT_EQ(RankSystemPanel::ProfileRankIndex(c.levels), c.profile) << c.levels;
    EXPECT_EQ(RankSystemPanel::RankPanelIndex(c.levels), c.panel) << c.levels;
  }
}

TEST_F(RankProfileTest, RankUpShowsOncePerThreshold) {
  // Three levels are past the step at 2 but not on a step, and the panel is refused although
  // nothing was shown before. The count has to sit on a threshold.
  PlayerPrefs::SetInt(PrefsKeys::Level, 3);
  EXPECT_FALSE(RankSystemPanel::ShowPanel());
  PlayerPrefs::SetInt(PrefsKeys::Level, 2);
  EXPECT_TRUE(RankSystemPanel::ShowPanel());
  // Asking also marks: a yes stores the level in levelTemp, and that is why the same question gets
  // a no on the next line.
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::levelTemp, 0), 2);
  EXPECT_FALSE(RankSystemPanel::ShowPanel());
  // The menu start asks the same question: the panel opens on the first start only.
  PlayerPrefs::SetInt(PrefsKeys::Level, 12);
  Open();
  EXPECT_TRUE(Shown(menu->rankSystem));
  Reopen();
  EXPECT_FALSE(Shown(menu->rankSystem));
}

TEST_F(RankProfileTest, RankAnimationRunsDownToThePlayersBadgeAndStaysEnlarged) {
  PlayerPrefs::SetInt(PrefsKeys::Level, 25);
  Open();
  menu->OpenRankSystem();
  // 100 frames are 2 s of game time, enough for the delay and for the run over the badges.
  for (int i = 0; i < 100; ++i) runtime.RunFrame();
  auto* panel = On<RankSystemPanel>(menu->rankSystem);
  ASSERT_NE(panel, nullptr);
  // The run starts at the last badge, 6, and stops at the player's, which is RankPanelIndex(25) =
  // 4.
  EXPECT_EQ(panel->animatedBadges(), (std::vector<int32_t>{6, 5, 4}));
  EXPECT_NEAR(panel->ranks[4].Get()->transform().localScale().x, 1.15f, 1e-3f);
  EXPECT_NEAR(panel->ranks[5].Get()->transform().localScale().x, 1.0f, 1e-3f);
  // The player's badge glows; the others passed by do not.
  auto shineOf = [&](size_t i) {
    return panel->ranks[i].Get()->GetComponentInChildren<platform::ScreenEffect>();
  };
  ASSERT_NE(shineOf(4), nullptr);
  EXPECT_TRUE(shineOf(4)->isOn());
  EXPECT_FALSE(shineOf(5)->isOn());
  // Hidden before the delay is up: nothing plays.
  platform::Handle<GameObject> rank = menu->rankSystem;
  rank.Get()->SetActive(false);
  rank.Get()->SetActive(true);
  rank.Get()->SetActive(false);
  // 40 frames are 0.8 s. A scale of 1 at the end also shows that the 1.15 left by the first run
  // was put back.
  for (int i = 0; i < 40; ++i) runtime.RunFrame();
  EXPECT_NEAR(panel->ranks[4].Get()->transform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(RankProfileTest, ProfileShowsNameLevelMedalsAndBadge) {
  PlayerPrefs::SetInt(PrefsKeys::Level, 25);
  PlayerPrefs::SetString(PrefsKeys::playerName, "خلبان");
  PlayerPrefs::SetInt(PrefsKeys::avatar, 2);
  // Infos exists only once Open() has made it, and the menu is built right after this callback, so
  // the medals are set in between.
  Open([this] {
    infos->medal1 = 3;
    infos->medal2 = 1;
  });
  menu->openProfilePanel();
  runtime.RunFrame();
  auto* profile = On<ProfilePanel>(menu->profilePanel);
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(TextOf(profile->nameText), "خلبان");
  EXPECT_EQ(TextOf(profile->levelText), "25");
  EXPECT_EQ(TextOf(profile->medal1), "3");
  EXPECT_EQ(TextOf(profile->medal2), "1");
  // Badge and title both use the profile index, which is 5 for 25 levels, not the rank panel's 4.
  EXPECT_EQ(profile->rankImage.Get()->sprite, "rank_badge_5");
  EXPECT_EQ(TextOf(profile->rankTitle), profile->rankNames[5]);
  EXPECT_EQ(profile->avatar.Get()->shownIndex(), 2);
}

TEST_F(RankProfileTest, AvatarAndNameChangesAreStoredAndSent) {
  Open();
  menu->openProfilePanel();
  runtime.RunFrame();
  auto* profile = On<ProfilePanel>(menu->profilePanel);
  ASSERT_NE(profile, nullptr);
  // Drops the calls made while the menu opened, so that the counts below belong to this test's own
  // actions.
  services.Clear();
  // Outside the list, -1 included, counts as none: nothing changes and nothing is sent.
  for (int32_t bad : {-1, 4, 99}) profile->ChooseAvatar(bad);
  EXPECT_EQ(services.Count("NetHandler.updateuserinfo"), 0);
  // Index 3 is the last valid one, next to the refused 4. The choice has to reach PlayerPrefs,
  // Infos and the large picture.
  EXPECT_TRUE(menu_ui::Click(profile->avatarButtons[3]));
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::avatar, 0), 3);
  EXPECT_EQ(infos->avatar, 3);
  EXPECT_EQ(profile->bigAvatar.Get()->shownIndex(), 3);
  profile->OpenChangeNamePanel();
  EXPECT_FALSE(Shown(profile->mainPanel));
  profile->nameInput.Get()->SetText("Falcon");
  EXPECT_TRUE(menu_ui::Click(profile->saveNameBtn));
  EXPECT_TRUE(Shown(profile->mainPanel));
  ASSERT_TRUE(services.Contains("NetHandler.SendPlayerName(Falcon)"));
  // Plays the server's reply to the name just sent. Only after it do the stored name and the
  // menu's label have to show the new one.
  services.nameAnswer(NameAnswer{NameAnswer::Kind::Accepted, ""});
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), "Falcon");
  EXPECT_EQ(infos->playername, "Falcon");
  EXPECT_EQ(TextOf(menu->playerNameText), "Falcon");
  // Still one call: an accepted name is already with the server and asks for no further update.
  EXPECT_EQ(services.Count("NetHandler.updateuserinfo"), 1);  // the avatar
  // The backend's "none" on a row keeps the authored picture.
  Avatar* a = profile->avatar.Get();
  a->setAvatar(-1);
  EXPECT_EQ(a->shownIndex(), 3);
}

// The rename box of the real profile panel, typed into as the player does.
class RenameTest : public RankProfileTest {
 protected:
  // Leaves every test with the name box open, the name "Old" in both PlayerPrefs and Infos, and no
  // recorded calls. The tests rely on this, as a name change has to reach both places.
  void SetUp() override {
    Open([] { PlayerPrefs::SetString(PrefsKeys::playerName, "Old"); });
    infos->playername = "Old";
    menu->openProfilePanel();
    runtime.RunFrame();
    profile = On<ProfilePanel>(menu->profilePanel);
    ASSERT_NE(profile, nullptr);
    ASSERT_TRUE(menu_ui::Click(profile->changeNameBtn));
    runtime.RunFrame();
    box = profile->nameInput.Get();
    ASSERT_NE(box, nullptr);
    // The hint stays null when the box has no PlaceholderController, so a test that uses it checks
    // it first.
    if (auto* follow = box->gameObject().GetComponent<PlaceholderController>())
      hint = follow->placeholder.Get();
    services.Clear();
  }
  // Focuses the box by a press and a release at its centre on the screen, so the event system has
  // to find it as it would for a real touch.
  void Focus() {
    const glm::vec2 at =
        box->gameObject().GetComponent<platform::RectTransform>()->GetScreenRect().center();
    events.ProcessPointer(0, platform::PointerPhase::Began, at);
    events.ProcessPointer(0, platform::PointerPhase::Ended, at);
    runtime.RunFrame();
    ASSERT_TRUE(box->isFocused());
  }
  void Tap(platform::KeyCode key, int times = 1) {
    for (int i = 0; i < times; ++i) {
      platform::InputInjector::TapKey(key);
      // Two frames per tap let the key go down and up again, so that three taps count as three
      // separate presses.
      runtime.RunFrames(2);
    }
  }
  void Type(const std::string& text) {
    platform::InputInjector::TypeText(text);
    runtime.RunFrame();
  }
  ProfilePanel* profile = nullptr;
  platform::InputField* box = nullptr;
  GameObject* hint = nullptr;
};

TEST_F(RenameTest, TypedPastedAndPersianNamesGoThroughTheBox) {
  EXPECT_EQ(box->text(), "Old");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->activeSelf());
  Focus();
  // Esc puts the name back and is taken by the box: the name panel stays open.
  Type("er");
  platform::InputInjector::TapKey(platform::KeyCode::Escape);
  runtime.RunFrame();
  EXPECT_TRUE(platform::TextInput::KeyClaimed(platform::KeyCode::Escape));
  EXPECT_EQ(box->text(), "Old");
  EXPECT_TRUE(Shown(profile->changeNamePanel));
  runtime.RunFrame();

  Focus();
  // Three presses for the three letters of "Old". The hint has to return as soon as the box is
  // empty.
  Tap(platform::KeyCode::Backspace, 3);
  EXPECT_EQ(box->text(), "");
  EXPECT_TRUE(hint->activeSelf());
  Type("Ali");
  Tap(platform::KeyCode::Backspace);
  EXPECT_EQ(box->text(), "Al");
  // A long paste stops at the box's limit.
  platform::MemoryClipboard clipboard;
  // Replaces the clipboard for the rest of the test. It is declared after the clipboard it refers
  // to, so it is undone first.
  platform::ScopedClipboard scope(clipboard);
  clipboard.SetText("0123456789012345678901234567890123456789");
  // Control is held with PressKey over the frames that Tap() runs, so that V arrives as the paste
  // shortcut and not as a letter.
  platform::InputInjector::PressKey(platform::KeyCode::LeftControl);
  Tap(platform::KeyCode::V);
  platform::InputInjector::ReleaseKey(platform::KeyCode::LeftControl);
  // The paste is cut, not refused: "Al" takes 2 of the 20 places, so 18 of the 40 digits fit.
  EXPECT_EQ(box->text(), "Al012345678901234567");
  EXPECT_EQ(platform::CodePointCount(box->text()), 20u);
  box->SetText("");
  Type("علی رضا");
  EXPECT_EQ(box->text(), "علی رضا");
  EXPECT_TRUE(services.calls.empty()) << "nothing is sent while typing";

  // Enter saves through the panel; the name is the player's once the server agrees.
  platform::InputInjector::TapKey(platform::KeyCode::Return);
  runtime.RunFrame();
  EXPECT_FALSE(box->isFocused());
  EXPECT_TRUE(Shown(profile->mainPanel));
  // Comparing the whole list shows that Enter sent the name once and sent nothing else with it.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"NetHandler.SendPlayerName(علی رضا)"}));
  // The old name stays stored until the answer comes, even though the panel has already gone back
  // to its main page.
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), "Old");
  services.nameAnswer(NameAnswer{NameAnswer::Kind::Accepted, ""});
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), "علی رضا");
  EXPECT_EQ(infos->playername, "علی رضا");
  EXPECT_EQ(TextOf(profile->nameText), "علی رضا");
  EXPECT_EQ(TextOf(menu->playerNameText), "علی رضا");
}

TEST_F(RenameTest, TheServersAnswerDecidesWhatIsKept) {
  struct Case {
    NameAnswer::Kind answer;
    std::string kept;
    bool reopened;
    int laterSends;
  };
  const Case cases[] = {
      {NameAnswer::Kind::Accepted, "Hawk", false, 0},
      // Refused: the old name stays, the box comes back with what was typed and why.
      {NameAnswer::Kind::Refused, "Old", true, 0},
      // Offline or lost on the way: kept here, saved, sent at the next start.
      {NameAnswer::Kind::NotSent, "Hawk", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    // Puts the stored, the remembered and the shown name back, since an earlier case may have left
    // "Hawk" in all three.
    PlayerPrefs::SetString(PrefsKeys::playerName, "Old");
    infos->playername = "Old";
    menu_ui::SetText(profile->nameText, "Old");
    profile->OpenChangeNamePanel();
    box->SetText("Hawk");
    services.Clear();
    EXPECT_TRUE(menu_ui::Click(profile->saveNameBtn));
    ASSERT_TRUE(services.nameAnswer);
    // Each case gets the same technical text, which lets the check on nameRefused show that the
    // player reads the panel's own message instead.
    services.nameAnswer(NameAnswer{c.answer, "\"name\" holds the character U+0007"});
    EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), c.kept);
    EXPECT_EQ(infos->playername, c.kept);
    EXPECT_EQ(TextOf(profile->nameText), c.kept);
    EXPECT_EQ(Shown(profile->changeNamePanel), c.reopened);
    EXPECT_EQ(box->text(), "Hawk");
    EXPECT_EQ(TextOf(profile->nameRefused), c.reopened ? profile->nameRefusedMessage : "");
    // Only the name that was not sent calls for another update: an accepted one is with the server
    // already, and a refused one is dropped.
    EXPECT_EQ(services.Count("NetHandler.updateuserinfo"), c.laterSends);
  }
  // With an empty message, the refused case above would look the same as the cases that show
  // nothing.
  EXPECT_FALSE(profile->nameRefusedMessage.empty());
}

TEST_F(RenameTest, AnAnswerAfterThePanelWentAwayStillKeepsAnAcceptedName) {
  box->SetText("Late");
  EXPECT_TRUE(menu_ui::Click(profile->saveNameBtn));
  // The answer now arrives with the panel, its box and its labels destroyed, so handling it must
  // not depend on them. Infos sits on the separate GameManager object and is still there to take
  // the name.
  platform::Destroy(menuObject);
  runtime.RunFrame();
  services.nameAnswer(NameAnswer{NameAnswer::Kind::Accepted, ""});
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::playerName), "Late");
  EXPECT_EQ(infos->playername, "Late");
}

// The dots come on top of the ten kept characters, and a name of exactly ten stays whole.
TEST(LeaderboardRow, NamesAreCutAtTenCodePoints) {
  EXPECT_EQ(ButtonLeaderboardelement::CutName("ABCDEFGHIJKL"), "ABCDEFGHIJ...");
  EXPECT_EQ(ButtonLeaderboardelement::CutName("ABCDEFGHIJ"), "ABCDEFGHIJ");
  EXPECT_EQ(ButtonLeaderboardelement::CutName(""), "");
  // Twelve Persian letters (two bytes each): ten whole letters, never half of one.
  EXPECT_EQ(ButtonLeaderboardelement::CutName("پهپادپهپادپه"), "پهپادپهپاد...");
  // Eleven emoji of four bytes each: counting bytes or UTF-16 units instead of code points would
  // cut too early.
  EXPECT_EQ(ButtonLeaderboardelement::CutName("😀😀😀😀😀😀😀😀😀😀😀"), "😀😀😀😀😀😀😀😀😀😀...");
}

TEST(LeaderboardTimer, DaysLeftRoundUpAndNeverGoNegative) {
  const DateTime now(2026, 5, 1, 12, 0, 0, platform::DateTimeKind::Utc);
  // 36 hours are 1.5 days and round up to 2, and ten minutes still count as 1. An end 30 hours ago
  // would be -1.25 days and is held at 0.
  EXPECT_EQ(LeaderBoard::DaysLeft(now, now.AddHours(36)), 2);
  EXPECT_EQ(LeaderBoard::DaysLeft(now, now.AddMinutes(10)), 1);
  EXPECT_EQ(LeaderBoard::DaysLeft(now, now.AddHours(-30)), 0);
  EXPECT_EQ(LeaderBoard::DaysLeft(now, now.AddDays(-9)), 0);
}

TEST_F(RankProfileTest, LeaderboardFillsFromTheAnswerWithPrizesForTheTopThree) {
  Open([this] {
    infos->WeeklyGLeaderBoardR1 = 12000;
    infos->WeeklyCLeaderBoardR1 = 50000;
    infos->userid = "me";
    infos->playername = "Me";
  });
  OpenBoard();
  EXPECT_EQ(services.Count("NetHandler.GetLeaderBoard"), 1);
  // The open board is itself the services' leaderboard entry, and the answers below go through
  // that entry as the backend's would.
  LeaderboardScreen* screen = GameServices::Current().leaderboard;
  ASSERT_EQ(screen, Board());
  screen->AddTOList("u1", "ABCDEFGHIJKL", 900, 1, 1);
  screen->SetEndTime(Now().AddHours(36));
  // Ranks 2 and 3 are left out on purpose: Row(4) has to find this row by its rank, although it is
  // only the second one added.
  screen->AddTOList("u4", "Dora", 100, 4, -1);
  // A first value of 0 hides the player's own row. The later call with 55 brings it back with rank
  // 7.
  screen->Playerinfo(0, 7);
  LeaderBoard* board = Board();
  ASSERT_EQ(board->rowCount(), 2);
  ButtonLeaderboardelement* first = board->Row(1);
  EXPECT_EQ(TextOf(first->PlayerName), "ABCDEFGHIJ...");
  EXPECT_TRUE(Shown(first->prize));
  EXPECT_TRUE(Shown(first->r1));
  EXPECT_EQ(TextOf(first->RGReward), "12,000");
  EXPECT_EQ(TextOf(first->RCReward), "50,000");
  EXPECT_FALSE(Shown(board->Row(4)->prize));
  // 36 hours are left, which DaysLeft() rounds up to 2.
  EXPECT_EQ(TextOf(board->timer), " زور 2");
  EXPECT_FALSE(board->player.Get()->gameObject().activeSelf());
  screen->Playerinfo(55, 7);
  EXPECT_TRUE(board->player.Get()->gameObject().activeSelf());
  EXPECT_EQ(TextOf(board->player.Get()->PlayerName), "Me");
  EXPECT_EQ(TextOf(board->player.Get()->Rank), "7");
}

TEST_F(RankProfileTest, ReopeningDoesNotDoubleRowsAndLateAnswersAreDropped) {
  Open();
  OpenBoard();
  CloseBoard();
  // The answer to the first opening arrives after the panel closed: nowhere to go.
  EXPECT_EQ(GameServices::Current().leaderboard, nullptr);
  OpenBoard();
  // Fetched again after the second opening, because closing the board had emptied the entry.
  LeaderboardScreen* screen = GameServices::Current().leaderboard;
  ASSERT_NE(screen, nullptr);
  // The same answer comes twice, as it can when two requests are under way. The second must leave
  // 2 rows, not 4.
  for (int answer = 0; answer < 2; ++answer) {
    screen->AddTOList("u1", "A", 9, 1, 0);
    screen->AddTOList("u2", "B", 8, 2, 0);
  }
  // Lets destroyed rows leave the scene, so that childCount() counts only live ones. It is
  // compared next to rowCount() because the board's own count could be right while old objects
  // remain.
  runtime.RunFrame();
  EXPECT_EQ(Board()->rowCount(), 2);
  EXPECT_EQ(Find("Leaderboard/LeaderboardPanel/Rows")->transform().childCount(), 2u);
  CloseBoard();
  OpenBoard();
  runtime.RunFrame();
  EXPECT_EQ(Find("Leaderboard/LeaderboardPanel/Rows")->transform().childCount(), 0u);
}

TEST_F(RankProfileTest, OfflineBoardSaysSoAndHidesThePlayersRow) {
  services.canUseOnlineServices = false;
  Open();
  // Clicked directly and not through OpenBoard(), which runs a frame: that frame would empty the
  // timer before the offline text could be read.
  ASSERT_TRUE(menu_ui::Click(platform::Handle<GameObject>(Find("Leaderboard/LeaderboardButton"))));
  EXPECT_EQ(TextOf(Board()->timer), std::string(LeaderBoard::kOffline));
  EXPECT_FALSE(Board()->player.Get()->gameObject().activeSelf());
  EXPECT_EQ(services.Count("NetHandler.GetLeaderBoard"), 0);
  // The first showing's first frame empties the timer once.
  runtime.RunFrame();
  EXPECT_EQ(TextOf(Board()->timer), "");
}

TEST_F(RankProfileTest, WeeklyPrizeIsPaidOnceAndKeptUntilClaimed) {
  // This text stands for one particular prize. Claiming copies it to WeeklyPrizePaid, as checked
  // further down.
  PlayerPrefs::SetString(PrefsKeys::WeeklyPrizeReport, R"(["2026-04-27",1,"Me",2,500])");
  const auto withReport = [this] {
    // Rank 2 selects the silver picture and the R2 amounts, 40 gold and 900 cash. Both balances
    // start at 0, so the sums below are the prize alone.
    infos->WeeklyRankReward = 2;
    infos->WeeklyGLeaderBoardR2 = 40;
    infos->WeeklyCLeaderBoardR2 = 900;
    infos->gold = 0;
    infos->cash = 0;
  };
  Open(withReport);
  ASSERT_TRUE(Shown(menu->scoreBoardRewards));
  auto* prize = On<ScoreBoardRewards>(menu->scoreBoardRewards);
  EXPECT_TRUE(Shown(prize->silver));
  EXPECT_EQ(TextOf(prize->gText), "40");
  // Leaving without the claim keeps the prize for the next start.
  menu->Back();
  // Reopen() does not run withReport again, so the panel can come back only from what Infos and
  // PlayerPrefs still hold.
  Reopen();
  EXPECT_TRUE(Shown(menu->scoreBoardRewards));
  prize = On<ScoreBoardRewards>(menu->scoreBoardRewards);  // the new menu's panel
  EXPECT_TRUE(menu_ui::Click(prize->claimBtn));
  // Two seconds of frames let the payout finish before the balances are read.
  for (int i = 0; i < 100; ++i) runtime.RunFrame();
  EXPECT_EQ(infos->gold, 40);
  EXPECT_EQ(infos->cash, 900);
  EXPECT_EQ(infos->WeeklyRankReward, 0);
  EXPECT_EQ(PlayerPrefs::GetString(PrefsKeys::WeeklyPrizePaid),
            PlayerPrefs::GetString(PrefsKeys::WeeklyPrizeReport));
  // Calls the claim directly, past whatever state the button is in. The reward is already 0, so
  // the gold must stay at 40 and not become 80.
  prize->claim();
  EXPECT_EQ(infos->gold, 40);
}

TEST_F(RankProfileTest, RatingOpensTheReviewPageOnlyForFiveStars) {
  Open();
  std::vector<std::string> pages;
  // Replaces the page opener with a recorder, so the test sees which page was asked for without
  // opening one.
  menu->openPage = [&](std::string_view page) { pages.emplace_back(page); };
  menu->ratePanel.Get()->SetActive(true);
  auto* rate = On<RatePanel>(menu->ratePanel);
  ASSERT_NE(rate, nullptr);
  EXPECT_TRUE(Shown(rate->starsBazaar));
  EXPECT_FALSE(Shown(rate->starsOther));
  // The buttons count from 0 and SelectStar() from 1, so index 3 is four stars. That already
  // stores Rated, but offers support and opens no page.
  EXPECT_TRUE(menu_ui::Click(rate->starButtons[3]));  // four stars
  EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::Rated, 0), 1);
  EXPECT_TRUE(Shown(rate->btnSupport));
  EXPECT_TRUE(pages.empty());
  rate->SelectStar(5);
  EXPECT_EQ(pages, std::vector<std::string>{rate->bazaarReviewPage});
  EXPECT_FALSE(Shown(menu->ratePanel));
  // The third store has no review page.
  rate->market = 2;
  menu->ratePanel.Get()->SetActive(true);
  EXPECT_TRUE(Shown(rate->starsOther));
  rate->SelectStar(5);
  // Still the one page from the earlier five stars: the same rating adds none here.
  EXPECT_EQ(pages.size(), 1u);
}

TEST_F(RankProfileTest, NewPanelsBuildWithoutErrors) {
  // Made before Open(), so that warnings from building the scene are caught as well. It ends
  // before the fixture quits the engine, so messages from the shutdown do not count.
  LogCapture log;
  Open();
  menu->openProfilePanel();
  OpenBoard();
  menu->OpenDailyRewardPanel();
  runtime.RunFrame();
  // The streamed message is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
}  // namespace kestrel::testing
