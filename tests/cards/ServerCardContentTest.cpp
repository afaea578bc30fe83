/*
 * Checks the way from a server answer to the card catalogue: the card list is read in full, then
 * merged into the database by Id, and the sync returns how many cards were new or changed. Reading
 * forgives nulls and odd list entries but refuses a missing member or a wrong type, and a refused
 * answer leaves the database as it was. The tests build JSON with small helpers and check the
 * returned value, the database and the captured log.
 */
#include "cards/ServerCardContent.h"

#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::Json;
using platform::LogCapture;
using platform::LogLevel;

// A server card object with every member present.
Json ServerCard(std::string id, std::string title) {
  // Tests spoil chosen members of this object, so the rest must stay valid for the error to point
  // at the right one. Item 2 and category 3 read as Item::Rocket and Category::mythic; Level is a
  // text, not a number.
  return Json{{"Id", id},
              {"item", 2},
              {"category", 3},
              {"Level", "1"},
              {"used", false},
              {"achived", true},
              {"TitleFA", "عنوان"},
              {"TitleEN", title},
              {"InfoFA", "توضیح"},
              {"InfoEN", "Info"},
              {"Value1TitleFA", "مقدار"},
              {"Value1TitleEN", "Value"},
              {"Value1View", Json::array({"+1", "+2"})},
              {"Value1Number", Json::array({1, 2})},
              {"Value2TitleFA", ""},
              {"Value2TitleEN", ""},
              {"Value2View", Json::array()},
              {"Value2Number", Json::array()}};
}

// SmallIcon has no counterpart in ServerCard, which lets the merge test see whether authored data
// survives an update.
Card Authored(std::string id, std::string title, std::string icon = "") {
  Card card;
  card.Id = std::move(id);
  card.TitleEN = std::move(title);
  card.SmallIcon = std::move(icon);
  return card;
}

// Gives the nesting the sync expects; the error paths that start with "content.cards" mirror it.
Json Answer(Json cards) {
  return Json{{"content", Json{{"cards", std::move(cards)}}}};
}

class ServerCardContentTest : public ::testing::Test {
 protected:
  // Keeps expected errors off the console. LogCapture still records them with the echo off, and
  // the tests depend on that.
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override { platform::SetLogEcho(true); }
};

TEST_F(ServerCardContentTest, ReadsEveryMemberWithNullDefaults) {
  Json card = ServerCard("RO06", "Road Breaker");
  // Null is allowed where a missing member is not: Level becomes "1", used becomes false and a
  // title becomes an empty text.
  card["Level"] = nullptr;
  card["used"] = nullptr;
  card["TitleFA"] = nullptr;
  // Text lists keep their length: null turns into an empty text and the number 30 into "30", so
  // positions still match the input.
  card["Value1View"] = Json::array({"+10", nullptr, 30});
  // Number lists do shrink. "20.5" is parsed, while "x", null, true, "NaN" and 1e39, which exceeds
  // the largest float (about 3.4e38), are dropped. The final 30 therefore moves from index 7 to
  // index 2.
  card["Value1Number"] = Json::array({10, "x", "20.5", nullptr, true, "NaN", 1e39, 30});
  // A value that is not a list gives an empty list instead of an error.
  card["Value2View"] = "not a list";

  auto read = ReadServerCards(Json::array({card}));
  ASSERT_TRUE(read.ok()) << read.error().message;
  ASSERT_EQ(read->size(), 1u);
  const Card& c = read->front();
  EXPECT_EQ(c.Id, "RO06");
  EXPECT_EQ(c.item, Item::Rocket);
  EXPECT_EQ(c.category, Category::mythic);
  EXPECT_EQ(c.Level, "1");
  EXPECT_FALSE(c.used);
  EXPECT_TRUE(c.achived);
  EXPECT_EQ(c.TitleFA, "");
  EXPECT_EQ(c.TitleEN, "Road Breaker");
  EXPECT_EQ(c.Value1View, (std::vector<std::string>{"+10", "", "30"}));
  // Entries that do not read as a finite float are dropped; the others keep their order.
  EXPECT_EQ(c.Value1Number, (std::vector<float>{10, 20.5f, 30}));
  EXPECT_TRUE(c.Value2View.empty());
  EXPECT_FALSE(c.HasSecondValue());
}

TEST_F(ServerCardContentTest, AnUnreadableElementFailsTheWholeRead) {
  struct Case {
    const char* name;
    void (*edit)(Json&);
    // Path of the offending member. The index is 1 because the bad card is sent second, after a
    // good one.
    const char* where;
  };
  // 4294967296 is 2^32 and would become 0 if it were cut to 32 bits, a wrong item that looks
  // valid; hence the separate range error.
  const Case cases[] = {
      {"missing member", [](Json& c) { c.erase("InfoEN"); },
       "content.cards[1]: missing \"InfoEN\""},
      {"item as text", [](Json& c) { c["item"] = "2"; },
       "content.cards[1].item: expected an integer"},
      {"category fraction", [](Json& c) { c["category"] = 1.5; },
       "content.cards[1].category: expected an integer"},
      {"item too large", [](Json& c) { c["item"] = 4294967296LL; },
       "content.cards[1].item: integer out of the 32-bit range"},
      {"used as text", [](Json& c) { c["used"] = "true"; },
       "content.cards[1].used: expected true or false"},
      {"title object", [](Json& c) { c["TitleEN"] = Json::object(); },
       "content.cards[1].TitleEN: expected a text"},
      {"element not an object", [](Json& c) { c = 7; }, "content.cards[1]: expected a card object"},
  };
  for (const Case& c : cases) {
    Json bad = ServerCard("SH02", "Bad");
    c.edit(bad);
    // A new database and log for each row, so the size and the message checked below belong to
    // that row alone.
    CardDatabase db;
    db.Add(Authored("SH01", "Authored"));
    LogCapture log;
    auto synced =
        SyncCardContentFromServer(db, Answer(Json::array({ServerCard("SU99", "Good"), bad})));
    ASSERT_FALSE(synced.ok()) << c.name;
    EXPECT_NE(synced.error().message.find(c.where), std::string::npos)
        << c.name << ": " << synced.error().message;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.where)) << c.name;
    // The good element before the bad one is discarded too: nothing is merged.
    EXPECT_EQ(db.size(), 1u) << c.name;
  }
}

TEST_F(ServerCardContentTest, SyncFromAnAnswerMergesById) {
  CardDatabase db;
  db.Add(Authored("RO06", "Authored", "ro06"));
  Json updated = ServerCard("RO06", "Road Breaker");
  LogCapture log;
  auto synced =
      SyncCardContentFromServer(db, Answer(Json::array({updated, ServerCard("RO99", "Extra")})));
  ASSERT_TRUE(synced.ok());
  // RO06 counts as changed and RO99 as new.
  EXPECT_EQ(*synced, 2);
  EXPECT_TRUE(log.Contains("card without pars: 2"));
  ASSERT_EQ(db.size(), 2u);
  // The known card is updated in its place and the new one is appended. The server sends no
  // SmallIcon, so the authored "ro06" must remain.
  EXPECT_EQ(db.cards[0]->TitleEN, "Road Breaker");
  EXPECT_EQ(db.cards[0]->SmallIcon, "ro06");
  EXPECT_EQ(db.cards[1]->Id, "RO99");

  // The same answer again changes nothing.
  EXPECT_EQ(*SyncCardContentFromServer(db, Answer(Json::array({updated}))), 0);
}

// Null cards, absent cards and an empty list all succeed with 0 and a warning, and the empty list
// has its own wording. An answer without "content" is an error.
TEST_F(ServerCardContentTest, AnswersWithoutCards) {
  CardDatabase db;
  {
    LogCapture log;
    auto synced = SyncCardContentFromServer(db, Json{{"content", Json{{"cards", nullptr}}}});
    ASSERT_TRUE(synced.ok());
    EXPECT_EQ(*synced, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cards could not found"));
  }
  {
    LogCapture log;
    EXPECT_EQ(*SyncCardContentFromServer(db, Json{{"content", Json::object()}}), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "cards could not found"));
  }
  {
    LogCapture log;
    EXPECT_FALSE(SyncCardContentFromServer(db, Json{{"shop", Json::object()}}).ok());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  {
    LogCapture log;
    EXPECT_EQ(*SyncCardContentFromServer(db, Answer(Json::array())), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No cards received from server"));
  }
}

}  // namespace
}  // namespace kestrel
