/*
 * Checks the reading of the card catalogue, from the authored cards.json down to single faults in
 * a hand-built document. The authored file is tested for validity, coverage and indentation, while
 * ValidCard supplies a correct card that the fault cases each spoil in one place. Readers return a
 * list of errors and fill the database passed to them, so the tests look at both: the error must
 * name file, path and fault, and sound cards must still be loaded. The last test adds line and
 * column, which need a real file on disk.
 */
#include "cards/CardCatalogue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::ContentErrors;
using platform::Json;

// The environment variable wins, which lets the same binary test another content folder; otherwise
// the path compiled in from the source tree is used.
std::filesystem::path ContentDir() {
  const char* dir = std::getenv("KESTREL_CONTENT_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path(KESTREL_SOURCE_DIR) / "content";
}

// Puts one error on each line, for use in failure messages.
std::string Joined(const ContentErrors& errors) {
  std::string out;
  for (const auto& e : errors) out += e.ToString() + "\n";
  return out;
}

// Satisfies all the rules the reader checks, so a single edit yields the fault under test. The Id
// prefix DR belongs to the Drone family, and both value lists hold ten entries, the minimum: views
// "+1" to "+10", numbers 1 to 10.
Json ValidCard() {
  Json views = Json::array(), numbers = Json::array();
  for (int i = 1; i <= 10; ++i) {
    views.push_back("+" + std::to_string(i));
    numbers.push_back(i);
  }
  return Json{{"Id", "DR01"},        {"item", "Drone"},          {"category", "rare"},
              {"TitleFA", "عنوان"},  {"TitleEN", "Title"},       {"InfoFA", "توضیح"},
              {"InfoEN", "Info"},    {"Value1TitleFA", "مقدار"}, {"Value1TitleEN", "Value"},
              {"Value1View", views}, {"Value1Number", numbers}};
}

TEST(CardCatalogueTest, TheAuthoredCatalogueIsValidAndCoversCombat) {
  CardDatabase db;
  const ContentErrors errors = LoadCardCatalogueFile(ContentDir() / kCardCatalogueFileName, db);
  ASSERT_TRUE(errors.empty()) << Joined(errors);

  // Every id that a combat ability operation is named after.
  const char* combatIds[] = {"DR01", "DR03", "DR04", "DR06", "DR07", "DR08", "DR09", "DR12", "DR13",
                             "DR14", "SH01", "SH02", "SH03", "SH06", "SH08", "SH11", "RO06", "RO07",
                             "RO12", "RO13", "MI03", "MI04", "MI05", "MI08", "RE01", "RE02", "RE05",
                             "RE11", "SU02", "SU03", "SU05", "SU13", "SU14"};
  // EXPECT with the id as its message goes on after a failure, so one run lists all the missing
  // ids.
  for (const char* id : combatIds) EXPECT_NE(db.FindById(id), nullptr) << id;

  // Sets drop repeats, so their sizes equal the enum counts only if each family and each category
  // has at least one card.
  std::set<Item> families;
  std::set<Category> categories;
  for (const auto& card : db.cards) {
    families.insert(card->item);
    categories.insert(card->category);
  }
  EXPECT_EQ(families.size(), static_cast<size_t>(kItemCount));
  EXPECT_EQ(categories.size(), static_cast<size_t>(kCategoryCount));
}

TEST(CardCatalogueTest, TheSharedCatalogueIsLoadedFromTheContentFolder) {
  platform::SetLogEcho(false);
  EXPECT_TRUE(LoadSharedCardCatalogue(ContentDir()).empty());
  ASSERT_TRUE(CardDatabase::Shared());
  EXPECT_NE(CardDatabase::Shared()->FindById("SU14"), nullptr);
  {
    // Starts a fresh capture for the failing load, so the message found cannot stem from the
    // successful load above.
    platform::LogCapture log;
    EXPECT_FALSE(LoadSharedCardCatalogue(ContentDir() / "no such folder").empty());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "cards.json: cannot be read"));
  }
  // The shared catalogue outlives this test in the process, so it is cleared to keep later tests
  // from depending on it.
  CardDatabase::SetShared(nullptr);
  platform::SetLogEcho(true);
}

TEST(CardCatalogueTest, TheAuthoredFileIsTwoSpaceIndented) {
  std::ifstream in(ContentDir() / kCardCatalogueFileName, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The layout itself (short number lists on one line) is kestrel format-content's; here only
  // that every nesting step is two spaces.
  std::string line;
  int number = 0;
  while (std::getline(text, line)) {
    ++number;
    // A line that is empty or all spaces gives npos and is counted as indent 0. An indent of 4
    // passes and one of 3 fails.
    const size_t indent = line.find_first_not_of(' ');
    EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number;
    EXPECT_EQ((indent == std::string::npos ? 0 : indent) % 2, 0u) << "line " << number;
  }
  // A file that could not be opened yields no lines and would pass the loop unchecked, as would a
  // document written on a single line.
  EXPECT_GT(number, 1);
}

TEST(CardCatalogueTest, ProblemsNameTheFileThePathAndTheFault) {
  // The path must match exactly, while message is only a fragment of the expected text. The edits
  // take no captures, so they convert to plain function pointers.
  struct Case {
    const char* name;
    void (*edit)(Json&);
    const char* path;
    const char* message;
  };
  // Some faults are reported away from the edited member. Changing item to "Shooter" leaves Id as
  // DR01, so the error sits on Id. A missing member is reported on the card itself, cards[0], as
  // it has no path of its own. Erasing view index 9 leaves 9 entries, one below the minimum.
  const Case cases[] = {
      {"missing title", [](Json& c) { c.erase("TitleFA"); }, "cards[0]", "missing \"TitleFA\""},
      {"empty title", [](Json& c) { c["TitleEN"] = ""; }, "cards[0].TitleEN", "must not be empty"},
      {"unknown family", [](Json& c) { c["item"] = "Drones"; }, "cards[0].item",
       "unknown family \"Drones\""},
      {"family out of range", [](Json& c) { c["item"] = 6; }, "cards[0].item", "family name"},
      {"unknown category", [](Json& c) { c["category"] = "Rare"; }, "cards[0].category",
       "unknown category \"Rare\""},
      {"prefix of another family", [](Json& c) { c["item"] = "Shooter"; }, "cards[0].Id",
       "does not start with \"SH\""},
      {"malformed id", [](Json& c) { c["Id"] = "DR1"; }, "cards[0].Id",
       "is not a family prefix and two digits"},
      {"short view list", [](Json& c) { c["Value1View"].erase(9); }, "cards[0].Value1View",
       "has 9 entries; every card needs at least 10"},
      {"number as text", [](Json& c) { c["Value1Number"][4] = "5"; }, "cards[0].Value1Number[4]",
       "expected a number"},
      {"number beyond float", [](Json& c) { c["Value1Number"][0] = 1e300; },
       "cards[0].Value1Number[0]", "does not fit a 32-bit float"},
      {"half a second value", [](Json& c) { c["Value2Number"] = c["Value1Number"]; }, "cards[0]",
       "missing \"Value2View\""},
      {"misspelt member", [](Json& c) { c["titleEN"] = "x"; }, "cards[0].titleEN",
       "unknown member"},
      {"used as text", [](Json& c) { c["used"] = "no"; }, "cards[0].used",
       "expected true or false"},
  };
  for (const Case& c : cases) {
    Json card = ValidCard();
    c.edit(card);
    CardDatabase db;
    // The spoiled card goes first, so its path is always cards[0], and a sound card follows to
    // show that reading continues past a fault.
    const ContentErrors errors =
        ReadCardCatalogue(Json{{"cards", Json::array({card, ValidCard()})}}, "cards.json", db);
    // Any matching error will do, since one edit may cause further errors besides the expected
    // one.
    bool found = false;
    for (const auto& e : errors) {
      found = found || (e.file == "cards.json" && e.jsonPath == c.path &&
                        e.message.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << c.name << " gave:\n" << Joined(errors);
    // The faulty card is left out; the valid one after it (same id, now first) is kept.
    ASSERT_EQ(db.size(), 1u) << c.name;
  }
}

TEST(CardCatalogueTest, DuplicateIdsAndDocumentShape) {
  CardDatabase db;
  ContentErrors errors =
      ReadCardCatalogue(Json{{"cards", Json::array({ValidCard(), ValidCard()})}}, "f.json", db);
  // Exactly one error: the second card is rejected as a duplicate, and the message points back to
  // the first, which stays in the database.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(),
            "f.json: cards[1].Id: duplicate Id \"DR01\" (first given at cards[0])");
  EXPECT_EQ(db.size(), 1u);

  // A bare array is refused as a whole, with no index or member in the path, because the cards
  // must sit under a "cards" member.
  errors = ReadCardCatalogue(Json::array(), "f.json", db);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(), "f.json: expected an object with a \"cards\" array");
}

TEST(CardCatalogueTest, AFileThatIsNotJsonNamesTheLine) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("cards-test-" + std::to_string(::getpid()) + ".json");
  {
    // The inner block closes the stream, so the text is on disk before it is loaded.
    std::ofstream out(path);
    out << "{\n  \"cards\": [\n    {,\n  ]\n}\n";
  }
  CardDatabase db;
  const ContentErrors errors = LoadCardCatalogueFile(path, db);
  std::filesystem::remove(path);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, path.string());
  EXPECT_EQ(errors[0].line, 3u);
  EXPECT_EQ(errors[0].column, 6u);
  // The file is named once, by the error's own field.
  EXPECT_EQ(errors[0].message.find(path.string()), std::string::npos) << errors[0].message;

  EXPECT_FALSE(LoadCardCatalogueFile(path, db).empty());  // gone: cannot be read

  // Problems in well-formed text are placed too.
  std::ofstream(path) << "{\"cards\": [\n  {\"Id\": 5, \"item\": \"Drone\"}]}";
  // The temporary stream above is closed at the end of its statement, so the file is complete
  // here.
  const ContentErrors placed = LoadCardCatalogueFile(path, db);
  std::filesystem::remove(path);
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed[0].ToString(), path.string() + ":2:4: cards[0].Id: expected a text");
}

}  // namespace
}  // namespace kestrel
