/*
 * Drives the level select through the whole menu: which level buttons are open, what starts a
 * fight, and how the mission board pays out. Most tests store progress, energy or missions first,
 * inside the callback given to Open where the fixture's objects are needed, because the menu reads
 * them while it is built. They then press buttons or call the home screen directly and compare the
 * tiles, the stored preferences and the recorded service calls. Frames have to run between an
 * action and its check wherever the effect is delayed, as with a scene load or the late level
 * list.
 */
#include "menus/HomeItems.h"

#include <gtest/gtest.h>

#include "menus/BtnLvl.h"
#include "menus/ChestRoom.h"
#include "menus/GoalTile.h"
#include "missions/MissionStore.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;
using platform::PlayerPrefs;
using platform::TimeSpan;

class LevelSelectTest : public MenuFixture {
 protected:
  // Level 1 gets five missions with targets of 10; the first `complete` are reached.
  void FiveMissions(int complete) {
    // Bound by reference, so that clear and push_back change the level's own list and not a copy
    // of it.
    std::vector<LevelMission>& m = Missions(1);
    m.clear();
    for (int i = 0; i < 5; ++i) {
      LevelMission mission;
      mission.id = "M0" + std::to_string(i + 1);
      mission.DesEN = "Mission " + std::to_string(i + 1);
      mission.value = 10;
      mission.currentValue = i < complete ? 10 : 3;
      m.push_back(mission);
    }
  }
  // Looks a tile up by its mission's position and not by its index in the list, because claimed
  // missions lose their tile. After claims at 0 and 2 the list holds three tiles, yet the fifth
  // mission is still found at position 4.
  GoalTile* TileAt(int position) {
    for (GoalTile* t : home->Tiles()) {
      if (t->position == position)
        return t;
    }
    return nullptr;
  }
  // Returns false without clicking when the claim button is hidden, so a caller's ASSERT_TRUE also
  // proves that the claim was on offer.
  bool ClickClaim(GoalTile* tile) {
    auto* b = tile->BtnClaim.Get()->GetComponent<platform::Button>();
    if (!tile->BtnClaim.Get()->activeInHierarchy())
      return false;
    b->Click();
    return true;
  }
};

TEST_F(LevelSelectTest, FortyButtonsForANewAndAnAdvancedPlayer) {
  struct {
    // The number of levels already finished; the one after them is selected. With 3 finished,
    // index 3 is current, which is level 4 and reads "04".
    int completed;
    int current;  // 0-based index of the selected button
  } const cases[] = {{0, 0}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE("Level " + std::to_string(c.completed));
    PlayerPrefs::SetInt("Level", c.completed);
    if (menuObject == nullptr)
      Open();
    else
      Reopen(/*firstVisit=*/true);
    ASSERT_NE(home, nullptr);
    for (int i = 0; i < HomeItems::kButtonCount; ++i) {
      BtnLvl* b = home->LevelButton(i);
      ASSERT_NE(b, nullptr) << i;
      EXPECT_EQ(Shown(b->active), i == c.current) << i;
      EXPECT_EQ(Shown(b->pass), i <= c.current) << i;
      EXPECT_EQ(b->locked(), i > c.current) << i;
      EXPECT_EQ(Shown(b->lockObj), i > c.current) << i;
    }
    // The index just past the last button is answered with null, so callers can probe a position
    // without knowing the count.
    EXPECT_EQ(home->LevelButton(HomeItems::kButtonCount), nullptr);
    EXPECT_EQ(home->currentLevel, c.current + 1);
    EXPECT_EQ(TextOf(home->levelNum), (c.current < 9 ? "0" : "") + std::to_string(c.current + 1));
    EXPECT_EQ(TextOf(home->levelNameEn), manager->levels[c.current]->levelNameEn);
    EXPECT_FALSE(home->PressLevel(c.current + 1)) << "the next level is locked";
  }
}

TEST_F(LevelSelectTest, FinishingTheLastLevelOffersNoLevelBeyondIt) {
  // The list holds one level more than the fight's level table.
  runtime.engine().RegisterScene("LPS", [] {});
  auto extra = std::make_shared<LevelDetaile>();
  Open([&] {
    extra->level = manager->LevelCount() + 1;
    manager->levels.push_back(extra);
    PlayerPrefs::SetInt("Level", manager->LevelCount());
  });
  // As a 1-based number this is the last level that can be fought; as a 0-based button index the
  // same value names the extra entry behind it. That is why the button at playable - 1 is active
  // and the one at playable is locked.
  const int playable = static_cast<int>(LevelContent::Current().table().size());
  EXPECT_EQ(home->currentLevel, playable) << "the last real level is selected for replay";
  EXPECT_TRUE(Shown(home->LevelButton(playable - 1)->active));
  EXPECT_TRUE(home->LevelButton(playable)->locked());
  manager->test = true;  // development mode unlocks every button
  home->SetList();
  runtime.RunFrame();
  // The press counts as taken and returns true, although it leads to the coming-soon notice and
  // not to a new selection.
  EXPECT_TRUE(home->PressLevel(playable));
  EXPECT_TRUE(Shown(menu->comingSoon));
  EXPECT_EQ(home->currentLevel, playable) << "the selection stays";
  // Puts the selection past the table by hand, which a press has just refused to do, to show that
  // OpenBattle checks the level for itself.
  home->currentLevel = playable + 1;
  home->OpenBattle();
  runtime.RunFrame();
  EXPECT_NE(runtime.engine().activeSceneName(), "LPS") << "no fight for a missing level";
  EXPECT_EQ(manager->currentlevel, 1);
}

TEST_F(LevelSelectTest, PlayStartsTheFightWithEnergyOnly) {
  runtime.engine().RegisterScene("Main Menu", [] {});
  runtime.engine().RegisterScene("LPS", [] {});
  runtime.engine().LoadScene("Main Menu");
  Open([&] {
    infos->energy = 0;
    // Five minutes are short of the twelve that bring a point, so opening the menu leaves the
    // energy at 0.
    infos->lastgame = Now() - TimeSpan::FromMinutes(5);
  });
  ASSERT_TRUE(home->PressLevel(0));
  // PressPlay returns true even when the fight is refused for lack of energy, so the panel and the
  // scene name have to tell the two outcomes apart.
  ASSERT_TRUE(home->PressPlay());
  runtime.RunFrame();
  EXPECT_TRUE(Shown(menu->energyPanel));
  EXPECT_EQ(runtime.engine().activeSceneName(), "Main Menu");
  infos->energy = 2;
  // Moves the present away from the stored reference, so that lastgame being equal to Now() below
  // proves that starting the fight wrote it. Five plus one minutes still regenerate nothing.
  clock.Advance(TimeSpan::FromMinutes(1));
  ASSERT_TRUE(home->PressPlay());
  EXPECT_EQ(manager->currentlevel, 1);
  EXPECT_EQ(infos->lastgame, Now());
  EXPECT_EQ(PlayerPrefs::GetInt("T01"), 1);
  EXPECT_TRUE(services.Contains("NetHandler.UpdateCurrency"));
  // The scene change takes effect with the next frame, so the name is checked after one has run.
  runtime.RunFrame();
  EXPECT_EQ(runtime.engine().activeSceneName(), "LPS");
}

TEST_F(LevelSelectTest, BoardAfterTwoClaims) {
  Open([&] { FiveMissions(4); });
  home->OpenGoals();
  home->OpenGoals();  // back to the board, rebuilt with the five missions
  ASSERT_EQ(home->Tiles().size(), 5u);
  EXPECT_TRUE(Shown(home->goalnotif));
  const int goldBefore = infos->gold;
  ASSERT_TRUE(ClickClaim(TileAt(0)));
  ASSERT_TRUE(ClickClaim(TileAt(2)));
  // A claim pays 25 gold, so two of them make 50.
  EXPECT_EQ(infos->gold, goldBefore + 50);
  const std::vector<LevelMission>& m = Missions(1);
  EXPECT_TRUE(m[0].claimed);
  EXPECT_FALSE(m[1].claimed);
  EXPECT_TRUE(m[2].claimed);
  // The claimed ones have no tile; the first three unclaimed are the active ones now.
  ASSERT_EQ(home->Tiles().size(), 3u);
  EXPECT_TRUE(m[1].active && m[3].active && m[4].active);
  // The three readouts agree: two claims against a total of ten are the text 2/10, a bar filled to
  // 0.2 and the figure 20.
  EXPECT_EQ(TextOf(home->completeCountTxt), "2/10");
  EXPECT_FLOAT_EQ(home->goalChestBar.Get()->fillAmount(), 0.2f);
  EXPECT_EQ(TextOf(home->goalChestPercentTxt), "20");
  EXPECT_TRUE(Shown(home->bar));
  EXPECT_FALSE(Shown(home->claimBtn));
  // Each claim is uploaded on its own, so two claims leave two calls for level 1.
  EXPECT_EQ(services.Count("NetHandler.UpdateMissions(1)"), 2);
  // Stored in the current form for the next visit.
  const std::optional<MissionList> stored = ReadStoredMissions(1);
  ASSERT_TRUE(stored.has_value());
  ASSERT_EQ(stored->missions.size(), 5u);
  EXPECT_TRUE(stored->missions[2].claimed);
  EXPECT_TRUE(Shown(TileAt(1)->BtnClaim)) << "the fourth complete mission is still claimable";
  EXPECT_FALSE(Shown(TileAt(4)->BtnClaim));
}

TEST_F(LevelSelectTest, DoubleTapPaysOnce) {
  Open([&] { FiveMissions(1); });
  home->creatGoalList();
  GoalTile* tile = TileAt(0);
  ASSERT_NE(tile, nullptr);
  const int goldBefore = infos->gold;
  auto* button = tile->BtnClaim.Get()->GetComponent<platform::Button>();
  button->Click();
  button->Click();  // the same frame: the tile is still there
  // A second payment would make this 50.
  EXPECT_EQ(infos->gold, goldBefore + 25);
}

TEST_F(LevelSelectTest, AClaimTakesTheTilesOwnMissionOnlyWhenComplete) {
  LogCapture log;
  Open([&] {
    FiveMissions(0);
    Missions(1)[1].id = "M01";  // the same id twice: only the second one is complete
    Missions(1)[1].currentValue = 10;
    Missions(1)[3].value = 0;  // no target: counts as complete
  });
  home->creatGoalList();
  const int goldBefore = infos->gold;
  EXPECT_FALSE(Shown(TileAt(0)->BtnClaim));
  home->ClaimMission(0);  // not complete: nothing
  EXPECT_FALSE(Missions(1)[0].claimed);
  EXPECT_TRUE(log.Has("is not complete"));
  // The first mission shares this one's id. A claim that searched by id would stop at that
  // incomplete entry, so the second entry being marked shows that the claim follows the position.
  ASSERT_TRUE(ClickClaim(TileAt(1)));
  EXPECT_FALSE(Missions(1)[0].claimed);
  EXPECT_TRUE(Missions(1)[1].claimed);
  EXPECT_TRUE(log.Has("target of 0"));
  ASSERT_TRUE(ClickClaim(TileAt(3)));
  EXPECT_TRUE(Missions(1)[3].claimed);
  EXPECT_EQ(infos->gold, goldBefore + 50);
  home->ClaimMission(17);
  EXPECT_TRUE(log.Has("no mission at position 17"));
}

TEST_F(LevelSelectTest, MissionChestOpensOnceWhenEveryMissionIsClaimed) {
  Open([&] {
    FiveMissions(5);
    for (LevelMission& m : Missions(1)) m.claimed = true;
    // One mission stays open, so the chest is earned by a real click further down and both sides
    // of that moment can be checked.
    Missions(1)[4].claimed = false;
  });
  home->creatGoalList();
  EXPECT_FALSE(Shown(home->claimBtn));
  // The hidden button is not the only guard: calling OpenChest directly before the last claim must
  // leave the completion key unwritten as well.
  home->OpenChest();
  EXPECT_FALSE(PlayerPrefs::HasKey("1complete")) << "not earned yet";
  ASSERT_TRUE(ClickClaim(TileAt(4)));
  EXPECT_TRUE(Shown(home->claimBtn));
  EXPECT_FALSE(Shown(home->bar));
  const size_t ownedBefore = cards->ownedCards().size();
  // The number of owned cards alone cannot show the grant, because a card already owned gains a
  // level and adds no entry. The sum of levels rises by one in either case: two new cards and
  // three level-ups make five.
  int levelsBefore = 0;
  for (const auto& c : cards->ownedCards()) levelsBefore += c.level;
  home->claimBtn.Get()->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(PlayerPrefs::GetInt("1complete"), 1);
  EXPECT_TRUE(Shown(menu->chestRoom));
  runtime.RunFrame();
  ASSERT_NE(ChestRoom::OfMenu(), nullptr);
  EXPECT_EQ(ChestRoom::OfMenu()->max(), 5);
  EXPECT_EQ(TextOf(ChestRoom::OfMenu()->Counter), "0/5");
  int levelsAfter = 0;
  for (const auto& c : cards->ownedCards()) levelsAfter += c.level;
  EXPECT_EQ(levelsAfter - levelsBefore, 5) << "five cards added or levelled up";
  EXPECT_GE(cards->ownedCards().size(), ownedBefore);
  home->OpenChest();
  int levelsAgain = 0;
  for (const auto& c : cards->ownedCards()) levelsAgain += c.level;
  EXPECT_EQ(levelsAgain, levelsAfter) << "a second open grants nothing";
  // Back leads from the chest room to the shop and not to the level select, so the home tab is
  // opened again before the board is rebuilt.
  EXPECT_TRUE(menu->Back());
  EXPECT_FALSE(Shown(menu->chestRoom));
  EXPECT_TRUE(Shown(menu->shop));
  menu->OpenTab(MainMenu::kHomeTab);
  home->creatGoalList();
  EXPECT_TRUE(Shown(home->claimed));
  EXPECT_FALSE(Shown(home->claimBtn));
}

TEST_F(LevelSelectTest, ALevelWithoutMissionsOffersNoChest) {
  // With an empty list, "every mission is claimed" holds trivially. This case has to be told
  // apart, or the level would hand out its chest for nothing.
  Open([&] { Missions(1).clear(); });
  home->currentLevel = 1;
  home->creatGoalList();
  EXPECT_TRUE(home->Tiles().empty());
  EXPECT_FALSE(Shown(home->claimBtn));
  EXPECT_FALSE(Shown(home->claimed));
  home->OpenChest();
  EXPECT_FALSE(PlayerPrefs::HasKey("1complete"));
}

TEST_F(LevelSelectTest, FirstStartMigratesAndUploadsTheRecords) {
  // Without this marker the start counts as the first one, and the old records are converted.
  PlayerPrefs::DeleteKey("ChangeForamtDone");
  // The old records lie under the bare level number, and a semicolon ends each mission, so this
  // text must come out as two missions.
  PlayerPrefs::SetString("1", "M01,True,False,40;M02,True,True,8;");
  PlayerPrefs::SetString("3", "M07,True,False,2;");
  Open();
  EXPECT_EQ(PlayerPrefs::GetInt("ChangeForamtDone"), 1);
  const std::optional<MissionList> one = ReadStoredMissions(1);
  ASSERT_TRUE(one.has_value());
  ASSERT_EQ(one->missions.size(), 2u);
  EXPECT_TRUE(one->missions[1].claimed);
  EXPECT_EQ(home->LevelButton(0), nullptr) << "the list comes 0.3 s later";
  // Long enough for the delayed list and for both uploads, which go out in level order and leave
  // out levels that had no record.
  runtime.RunSeconds(4.0f);
  EXPECT_NE(home->LevelButton(0), nullptr);
  EXPECT_EQ(
      services.Starting("NetHandler.UpdateMissions"),
      (std::vector<std::string>{"NetHandler.UpdateMissions(1)", "NetHandler.UpdateMissions(3)"}));
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

TEST_F(LevelSelectTest, TheStripCentresTheCurrentLevel) {
  // Six finished levels select index 6, far enough along the strip that it has to scroll to bring
  // that button to the centre.
  PlayerPrefs::SetInt("Level", 6);
  Open();
  platform::RectTransform* view = home->viewport.Get();
  platform::RectTransform* button =
      home->LevelButton(6)->gameObject().GetComponent<platform::RectTransform>();
  // Checked first because a view without a laid-out width would make the comparison of centres
  // meaningless.
  ASSERT_GT(view->GetScreenRect().width, 100.0f);
  EXPECT_LT(home->content.Get()->anchoredPosition.x, -100.0f) << "the strip moved left";
  const float viewCentre = view->GetScreenRect().center().x;
  const float buttonCentre = button->GetScreenRect().center().x;
  EXPECT_NEAR(buttonCentre, viewCentre, 2.0f);
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// The background's window onto the 3D preview is open only while the level select shows.
TEST_F(LevelSelectTest, PreviewStandsInItsWindowWhichOtherScreensCover) {
  Open();
  ASSERT_NE(home->previewCover.Get(), nullptr);
  ASSERT_NE(home->currentPreview.Get(), nullptr) << "the current level's model";
  EXPECT_FALSE(home->previewCover.Get()->activeSelf());
  ASSERT_NE(platform::Camera::main(), nullptr) << "the menu frames the preview with its own camera";
  // The model stands in the window's centre on a wide and on a squarer screen.
  for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1024, 768)}) {
    SCOPED_TRACE(size.x);
    platform::Screen::SetResolution(size.x, size.y);
    runtime.RunFrame();
    const platform::Rect window =
        home->previewCover.Get()->GetComponent<platform::RectTransform>()->GetScreenRect();
    // The result holds screen pixels in x and y and the distance in front of the camera in z, so
    // it compares directly with the window's screen rectangle.
    const glm::vec3 seen = platform::Camera::main()->WorldToScreenPoint(
        home->currentPreview.Get()->transform().position());
    EXPECT_NEAR(seen.x, window.center().x, 1.0f);
    EXPECT_NEAR(seen.y, window.center().y, 1.0f);
    EXPECT_GT(seen.z, 0.0f) << "in front of the camera";
  }
  // The resolution is set through a static call and outlives this test unless it is put back.
  platform::Screen::Reset();
  menu->OpenTab(MainMenu::kGunTab);
  runtime.RunFrame();
  // An active cover hides the preview and an inactive one opens the window, so the flag reads the
  // opposite way from the preview's visibility.
  EXPECT_TRUE(home->previewCover.Get()->activeSelf());
  menu->OpenTab(MainMenu::kHomeTab);
  runtime.RunFrame();
  EXPECT_FALSE(home->previewCover.Get()->activeSelf());
}

}  // namespace
}  // namespace kestrel::testing
