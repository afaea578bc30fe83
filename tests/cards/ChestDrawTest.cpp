/*
 * Checks that a chest settles its whole content when it is prepared and only shows it afterwards.
 * Prepare draws from the shared catalogue and grants the cards to the manager at once; OnTap and
 * CompleteReveal then take turns stepping through the drawn cards until a tap reports Close. The
 * catalogue is a static pointer, so it is installed before the manager is made and cleared after
 * each test.
 */
#include "cards/ChestDraw.h"

#include <gtest/gtest.h>

#include "cards/PlayerCardManager.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"

namespace kestrel {
namespace {

class ChestDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override {
    // Static state: without this the next test would start with this test's catalogue.
    CardDatabase::SetShared(nullptr);
    platform::SetLogEcho(true);
  }

  // A catalogue of one card, so every draw is that card.
  PlayerCardManager* ManagerWithOneCard() {
    auto db = std::make_shared<CardDatabase>();
    Card card;
    card.Id = "DR01";
    card.TitleEN = "Rounds";
    card.Value1Number = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    db->Add(card);
    CardDatabase::SetShared(db);
    return Manager();
  }
  // Both users install the catalogue before calling this, so it is in place when the component is
  // added.
  PlayerCardManager* Manager() {
    return platform::CreateObject("PlayerCards")->AddComponent<PlayerCardManager>();
  }
  std::vector<int32_t> Levels(const ChestDraw& chest) {
    std::vector<int32_t> levels;
    for (const RuntimeCard& c : chest.cards()) levels.push_back(c.currentLevel);
    return levels;
  }

  platform::ScopedTempDataFolder folder_;
  // Declared after the folder, so it is built later and destroyed first; the runtime never
  // outlives the temporary folder.
  platform::HeadlessRuntime runtime_{platform::EngineOptions{}, 0.02f};
};

TEST_F(ChestDrawTest, RepeatsKeepTheLevelAfterTheirOwnDrawUpToTen) {
  PlayerCardManager* cards = ManagerWithOneCard();
  ChestDraw chest;
  platform::LogCapture log;
  chest.Prepare(*cards, 3, 3);
  // The drawn cards are copies that hold the level reached at their own draw, hence 1, 2, 3 and
  // not 3, 3, 3.
  EXPECT_EQ(Levels(chest), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(cards->OwnedLevel("DR01"), 3) << "granted before any reveal";
  EXPECT_TRUE(log.Contains("You received: Rounds (Lv. 3)"));

  // Level 3 plus six upgrades is 9, so the next chest reaches the cap of 10 on its first draw and
  // stays there for the other two.
  for (int i = 0; i < 6; ++i) cards->AddOrUpgradeCard("DR01");
  ASSERT_EQ(cards->OwnedLevel("DR01"), 9);
  chest.Prepare(*cards, 1, 3);
  EXPECT_EQ(Levels(chest), (std::vector<int32_t>{10, 10, 10}));
  EXPECT_EQ(chest.CounterText(), "0/3");
}

TEST_F(ChestDrawTest, RevealOneTapAtATimeThenClose) {
  PlayerCardManager* cards = ManagerWithOneCard();
  ChestDraw chest;
  chest.Prepare(*cards, 2, 2);
  EXPECT_EQ(chest.OnTap(), ChestDraw::Tap::Reveal);
  ASSERT_NE(chest.Pending(), nullptr);
  EXPECT_EQ(chest.Pending()->currentLevel, 1);
  // Fast taps before the card is on show must not skip it.
  EXPECT_EQ(chest.OnTap(), ChestDraw::Tap::Ignored);
  // The counter moves on CompleteReveal, not on the tap, so a reveal in progress is not counted
  // yet.
  EXPECT_EQ(chest.CounterText(), "0/2");
  chest.CompleteReveal();
  EXPECT_EQ(chest.CounterText(), "1/2");
  EXPECT_EQ(chest.OnTap(), ChestDraw::Tap::Reveal);
  EXPECT_EQ(chest.Pending()->currentLevel, 2);
  chest.CompleteReveal();
  chest.CompleteReveal();  // a stray completion does not run past the end
  EXPECT_EQ(chest.CounterText(), "2/2");
  EXPECT_EQ(chest.OnTap(), ChestDraw::Tap::Close);
}

TEST_F(ChestDrawTest, EmptyCatalogueDrawsNothingAndTheFirstTapCloses) {
  CardDatabase::SetShared(std::make_shared<CardDatabase>());
  PlayerCardManager* cards = Manager();
  ChestDraw chest;
  chest.Prepare(*cards, 2, 5);
  // Five cards were asked for, but max() reports what was drawn. With nothing left to show, the
  // tap goes straight to Close.
  EXPECT_EQ(chest.max(), 0);
  EXPECT_EQ(chest.CounterText(), "0/0");
  EXPECT_EQ(chest.Pending(), nullptr);
  EXPECT_EQ(chest.OnTap(), ChestDraw::Tap::Close);
}

TEST(ChestBoxTest, TypeAndTimeline) {
  EXPECT_EQ(ChestDraw::BoxForType(1), ChestBox::Gold);
  EXPECT_EQ(ChestDraw::BoxForType(2), ChestBox::Silver);
  EXPECT_EQ(ChestDraw::BoxForType(3), ChestBox::Bronze);
  // A number without a box of its own falls back to Bronze.
  EXPECT_EQ(ChestDraw::BoxForType(-7), ChestBox::Bronze);
  const ChestTimeline t;
  // The marks lie on one running clock: the shake ends 0.3 after the landing, the lid starts 0.3
  // later and takes 0.6, and the button is full size 0.4 after that.
  EXPECT_FLOAT_EQ(t.landing(), 1.0f);
  EXPECT_FLOAT_EQ(t.shakeEnd(), 1.3f);
  EXPECT_FLOAT_EQ(t.lidStart(), 1.6f);
  EXPECT_FLOAT_EQ(t.lidEnd(), 2.2f);
  EXPECT_FLOAT_EQ(t.buttonGrown(), 2.6f);
}

}  // namespace
}  // namespace kestrel
