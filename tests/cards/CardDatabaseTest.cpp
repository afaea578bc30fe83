/*
 * Exercises the in-memory card database and the view of a card at a given level. The sync tests
 * build a local database with MakeCard, pass a server list to SyncFromServer, and check the
 * returned number of changes, the order and content of the cards, and the log. The comparison
 * tests then pin down which fields make two cards differ, which decides whether a sync counts a
 * change. The RuntimeCard tests cover how a level picks an entry from lists of differing length.
 * Log echo is off during each test, and messages are read through LogCapture.
 */
#include "cards/CardDatabase.h"

#include <climits>

#include <gtest/gtest.h>

#include "cards/RuntimeCard.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::LogCapture;
using platform::LogLevel;

// Equal arguments give cards that compare equal, which the sync tests use for the unchanged card.
Card MakeCard(std::string id, std::string title, std::vector<float> values = {1, 2, 3}) {
  Card card;
  card.Id = std::move(id);
  card.TitleEN = std::move(title);
  card.TitleFA = "عنوان";
  card.Value1Number = std::move(values);
  // Loops over the card's own list because the parameter has been moved from. The views come from
  // std::to_string, so 1 becomes "1.000000".
  for (float v : card.Value1Number) card.Value1View.push_back(std::to_string(v));
  return card;
}

class CardDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override { platform::SetLogEcho(true); }
};

TEST_F(CardDatabaseTest, SyncMergesByIdKeepingIconsAndAppendingNewCards) {
  CardDatabase db;
  Card dr01 = MakeCard("DR01", "Sharpened Rounds");
  dr01.SmallIcon = "dr01_small";
  dr01.inGameIcon = "dr01_button";
  db.Add(dr01);
  db.Add(MakeCard("SH01", "Lucky Shot"));
  db.Add(MakeCard("RO06", "Road Breaker"));
  // Holds the object itself, so that the pointer comparison below can tell an update in place from
  // a replacement.
  const std::shared_ptr<Card> heldBefore = db.FindById("DR01");

  Card changed = MakeCard("DR01", "Sharper Rounds", {5, 6});
  changed.category = Category::epic;
  Card same = MakeCard("SH01", "Lucky Shot");
  same.SmallIcon = "another icon";  // images take no part in the comparison
  Card added = MakeCard("MI99", "New Missile");
  added.SmallIcon = "server icons are not kept";

  LogCapture log;
  // Three cards are sent and two changes expected: DR01 differs and MI99 is new, while SH01
  // differs only in an icon. The three local cards plus MI99 make four.
  const int changes = db.SyncFromServer({changed, same, added});

  EXPECT_EQ(changes, 2);
  ASSERT_EQ(db.size(), 4u);
  // Updated in place: the same object, new fields, authored icons.
  EXPECT_EQ(db.cards[0].get(), heldBefore.get());
  EXPECT_EQ(db.cards[0]->TitleEN, "Sharper Rounds");
  EXPECT_EQ(db.cards[0]->category, Category::epic);
  EXPECT_EQ(db.cards[0]->Value1Number, (std::vector<float>{5, 6}));
  EXPECT_EQ(db.cards[0]->SmallIcon, "dr01_small");
  EXPECT_EQ(db.cards[0]->inGameIcon, "dr01_button");
  // Still empty, so the server's "another icon" was not copied even though the card was matched.
  EXPECT_EQ(db.cards[1]->SmallIcon, "");
  // A card the server does not mention keeps every authored field.
  EXPECT_EQ(db.cards[2]->TitleEN, "Road Breaker");
  // The new card comes last, with its id, without images, and can be found.
  EXPECT_EQ(db.cards[3]->Id, "MI99");
  // Icons arriving with a new card are dropped as well, so it has none until they are assigned
  // locally.
  EXPECT_EQ(db.cards[3]->TitleEN, "New Missile");
  EXPECT_EQ(db.cards[3]->SmallIcon, "");
  EXPECT_EQ(db.FindById("MI99"), db.cards[3]);

  EXPECT_TRUE(log.Contains("Card updated from server → DR01 (Sharper Rounds)"));
  EXPECT_TRUE(log.Contains("New card added from server → MI99 (New Missile)"));
  // An unchanged card leaves no line in the log, in step with its not being counted.
  EXPECT_FALSE(log.Contains("SH01"));
  EXPECT_TRUE(log.Contains("CardDatabase updated in runtime (not permanently saved). Changes: 2"));
}

TEST_F(CardDatabaseTest, SyncAppliesTheFirstOfDuplicateAndSkipsEmptyIds) {
  CardDatabase db;
  db.Add(MakeCard("DR01", "Local"));
  db.Add(MakeCard("DR01", "Local twin"));
  db.Add(MakeCard("", "Nameless"));

  LogCapture log;
  // SU02 "First" is appended and "Second" skipped, the card without an Id is skipped, and DR01
  // updates the first local match. That makes 2 changes, and 3 local cards plus 1 give a size of
  // 4. The nameless local card keeps its place at index 2.
  const int changes = db.SyncFromServer({MakeCard("SU02", "First"), MakeCard("SU02", "Second"),
                                         MakeCard("", ""), MakeCard("DR01", "Server")});
  EXPECT_EQ(changes, 2);
  ASSERT_EQ(db.size(), 4u);
  EXPECT_EQ(db.cards[0]->TitleEN, "Server");      // the first local DR01 is the one indexed
  EXPECT_EQ(db.cards[1]->TitleEN, "Local twin");  // the duplicate is left alone
  EXPECT_EQ(db.cards[3]->TitleEN, "First");
  // One warning for each oddity: the local twin, the local card without an Id, the repeated server
  // Id and the server card without one.
  EXPECT_EQ(log.Count(LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Duplicate Id in LOCAL database: DR01 (Local twin)"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Card with empty/missing Id skipped during sync"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Duplicate Id in SERVER data: SU02 (Second)"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Server card with empty/missing Id skipped"));
}

TEST_F(CardDatabaseTest, SyncOfAnEmptyListChangesNothing) {
  CardDatabase db;
  db.Add(MakeCard("DR01", "Local"));
  LogCapture log;
  EXPECT_EQ(db.SyncFromServer({}), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "No cards received from server"));
  // The summary line is left out too: an empty answer ends the sync early and is not reported as a
  // sync with 0 changes.
  EXPECT_FALSE(log.Contains("Changes:"));
  EXPECT_EQ(db.size(), 1u);
}

TEST_F(CardDatabaseTest, EveryComparedFieldCountsAndOnlyThose) {
  // Both value lists need entries, because some edits below write to back(), which is undefined on
  // an empty vector.
  const Card base = MakeCard("DR01", "Title", {1, 2});
  EXPECT_TRUE(CardDatabase::IsCardEqual(&base, &base));
  EXPECT_FALSE(CardDatabase::IsCardEqual(&base, nullptr));
  // Two null cards are not equal, unlike two absent lists in ListsEqual. A caller cannot take a
  // false result to mean that both cards exist.
  EXPECT_FALSE(CardDatabase::IsCardEqual(nullptr, nullptr));

  using Edit = void (*)(Card&);
  // Each edit touches one field, so a failure shows which comparison is missing. A field added to
  // the comparison needs an entry here, and one left out on purpose belongs in the ignored list.
  // Value1Number is edited twice, for a changed entry and for a changed length.
  const Edit differing[] = {
      [](Card& c) { c.item = Item::Rocket; },
      [](Card& c) { c.category = Category::mythic; },
      [](Card& c) { c.Level = "2"; },
      [](Card& c) { c.used = true; },
      [](Card& c) { c.achived = true; },
      [](Card& c) { c.TitleFA = "x"; },
      [](Card& c) { c.TitleEN = "x"; },
      [](Card& c) { c.InfoFA = "x"; },
      [](Card& c) { c.InfoEN = "x"; },
      [](Card& c) { c.Value1TitleFA = "x"; },
      [](Card& c) { c.Value1TitleEN = "x"; },
      [](Card& c) { c.Value1View.back() = "x"; },
      [](Card& c) { c.Value1Number.back() = 2.5f; },
      [](Card& c) { c.Value1Number.push_back(3); },
      [](Card& c) { c.Value2TitleFA = "x"; },
      [](Card& c) { c.Value2TitleEN = "x"; },
      [](Card& c) { c.Value2View = {"a"}; },
      [](Card& c) { c.Value2Number = {1}; },
  };
  for (size_t i = 0; i < std::size(differing); ++i) {
    // A fresh copy for each edit; on a shared one, the first difference would hide the effect of
    // those after it.
    Card other = base;
    differing[i](other);
    EXPECT_FALSE(CardDatabase::IsCardEqual(&base, &other)) << "edit " << i;
  }
  // Id takes no part because a sync has already paired the cards by it, and the images are kept
  // from the local card.
  const Edit ignored[] = {
      [](Card& c) { c.Id = "SH01"; },
      [](Card& c) { c.SmallIcon = "x"; },
      [](Card& c) { c.MainIcon = "x"; },
      [](Card& c) { c.inGameIcon = "x"; },
  };
  for (size_t i = 0; i < std::size(ignored); ++i) {
    Card other = base;
    ignored[i](other);
    EXPECT_TRUE(CardDatabase::IsCardEqual(&base, &other)) << "edit " << i;
  }
}

TEST_F(CardDatabaseTest, ListsEqualTreatsAbsentListsApart) {
  const std::vector<float> a{1, 2}, b{1, 2}, c{1}, empty;
  // The element type is spelled out because it cannot be deduced from nullptr.
  EXPECT_TRUE(CardDatabase::ListsEqual<float>(nullptr, nullptr));
  // An empty list and an absent one differ, although neither has entries.
  EXPECT_FALSE(CardDatabase::ListsEqual<float>(&empty, nullptr));
  EXPECT_TRUE(CardDatabase::ListsEqual(a, b));
  EXPECT_FALSE(CardDatabase::ListsEqual(a, c));
  const std::vector<std::string> s1{"a"}, s2{"A"};
  EXPECT_FALSE(CardDatabase::ListsEqual(s1, s2));  // ordinal
}

TEST_F(CardDatabaseTest, CurrentValueClampsTheLevelToTheList) {
  auto card =
      std::make_shared<Card>(MakeCard("DR01", "T", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  struct Case {
    int32_t level;
    float expected;
  };
  // Levels count from 1, so level 3 reads index 2 and gives 30. Level 12 is held at the last
  // entry, 100, and level 0 at the first, 10. INT32_MIN is included because level - 1 would
  // overflow if it were computed before clamping.
  for (const Case& c : {Case{1, 10}, Case{3, 30}, Case{10, 100}, Case{12, 100}, Case{0, 10},
                        Case{INT32_MIN, 10}, Case{INT32_MAX, 100}}) {
    EXPECT_EQ(RuntimeCard(card, c.level).GetCurrentValue1(), c.expected) << c.level;
  }
  auto noValues = std::make_shared<Card>(MakeCard("SH08", "T", {}));
  // With no entries there is nothing to clamp to, so the value falls back to 0 instead of reading
  // the list.
  EXPECT_EQ(RuntimeCard(noValues, 3).GetCurrentValue1(), 0.0f);
}

TEST_F(CardDatabaseTest, DisplayStringsClampTheLevelAsValuesDo) {
  // A server card whose display lists are shorter than its levels.
  auto card = std::make_shared<Card>(MakeCard("RE11", "T", {100, 200, 300}));
  card->Value1View = {"+100", "+200"};
  card->Value2View = {"5s"};
  EXPECT_EQ(RuntimeCard(card, 1).GetValue1View(), "+100");
  // Each list is clamped to its own length: at level 3 the two views end at "+200", while the
  // three numbers still give 300. The text and the value can therefore disagree for such a card.
  EXPECT_EQ(RuntimeCard(card, 3).GetValue1View(), "+200");
  EXPECT_EQ(RuntimeCard(card, 3).GetCurrentValue1(), 300.0f);
  EXPECT_EQ(RuntimeCard(card, 9).GetValue2View(), "5s");
  EXPECT_EQ(RuntimeCard(card, 0).GetValue2View(), "5s");
  card->Value2View.clear();
  EXPECT_EQ(RuntimeCard(card, 2).GetValue2View(), "");
}

TEST_F(CardDatabaseTest, DisplayNameShowsTheLevel) {
  auto card = std::make_shared<Card>(MakeCard("DR01", "Sharpened Rounds"));
  // Leaving out the level gives level 1.
  EXPECT_EQ(RuntimeCard(card).GetDisplayName(), "Sharpened Rounds (Lv. 1)");
  EXPECT_EQ(RuntimeCard(card, 10).GetDisplayName(), "Sharpened Rounds (Lv. 10)");
}

TEST_F(CardDatabaseTest, CategoryTexts) {
  EXPECT_EQ(CategoryName(Category::legendary), "legendary");
  EXPECT_EQ(CategoryTextFA(Category::common), "رایج");
  EXPECT_EQ(CategoryTextFA(Category::legendary), "حماسی");
  // A category without a text gives an empty optional, whereas ItemIdPrefix answers an unknown
  // family with an empty string, so callers have to test the two differently.
  EXPECT_FALSE(CategoryTextFA(static_cast<Category>(5)).has_value());
  EXPECT_EQ(ItemIdPrefix(Item::Reinforcement), "RE");
  EXPECT_EQ(ItemIdPrefix(static_cast<Item>(-1)), "");
}

}  // namespace
}  // namespace kestrel
