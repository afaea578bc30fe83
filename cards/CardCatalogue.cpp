/*
 * Turns catalogue JSON into cards in a CardDatabase, collecting problems instead of stopping at
 * the first. Loading a file parses it and passes the document to ReadCardCatalogue, which sends
 * each array element through ReadCard and adds the cards that come back. ReadCard reads members
 * through a CardReader, which judges a card by whether the shared error count has grown. The
 * shared load fills a new database first and publishes it last.
 */
#include "cards/CardCatalogue.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/base/ContentReader.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::ContentError;
using platform::ContentErrors;
using platform::Json;
using platform::Need;

// The keys ReadCard reads. A new card member needs its name here as well, or CheckUnknownKeys will
// not know it.
constexpr std::string_view kKnownKeys[] = {
    "Id",         "item",         "category",      "Level",
    "used",       "achived",      "TitleFA",       "TitleEN",
    "InfoFA",     "InfoEN",       "Value1TitleFA", "Value1TitleEN",
    "Value1View", "Value1Number", "Value2TitleFA", "Value2TitleEN",
    "Value2View", "Value2Number", "SmallIcon",     "MainIcon",
    "inGameIcon"};

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Reads the members of one card object; problems go to the reader under the card's path.
class CardReader {
 public:
  // The reader is shared by the whole document, so its error count is noted here; failed() then
  // answers for this card alone, whatever went wrong in earlier ones.
  explicit CardReader(const platform::ContentNode& node)
      : node_(node), before_(node.reader().errorCount()) {}

  bool failed() const { return node_.reader().errorCount() != before_; }

  void Fail(std::string_view key, std::string message) {
    (key.empty() ? node_ : node_[key]).Error(std::move(message));
  }

  bool Has(std::string_view key) const { return node_.Has(key); }

  // A text that must be present and not empty.
  std::string RequiredText(std::string_view key) {
    return node_.String(key, Need::Required, platform::Empty::Refused).value_or("");
  }

  std::string OptionalText(std::string_view key, std::string fallback) {
    return node_.String(key).value_or(std::move(fallback));
  }

  bool OptionalBool(std::string_view key) { return node_.Bool(key).value_or(false); }

  // An enumeration by name, or by its integer value within 0..count-1.
  template <class E>
  E Enumeration(std::string_view key, std::optional<E> (*parse)(std::string_view), int count,
                std::string_view kind, std::string_view names) {
    const platform::ContentNode member = node_[key];
    if (!member.present()) {
      member.Error("missing " + Quote(key));
      return E{};
    }
    const Json& value = member.json();
    if (value.is_string()) {
      if (const std::optional<E> parsed = parse(value.get<std::string>()))
        return *parsed;
      member.Error("unknown " + std::string(kind) + " " + Quote(value.get<std::string>()) +
                   " (expected one of " + std::string(names) + ")");
      return E{};
    }
    if (value.is_number_integer()) {
      const int64_t i = value.get<int64_t>();
      // With a count of 6, the integers 0 to 5 are taken, so 4 gives SuperWeapon; 6 or -1 falls
      // through to the error below.
      if (i >= 0 && i < count)
        return static_cast<E>(i);
    }
    member.Error("expected a " + std::string(kind) + " name (one of " + std::string(names) + ")");
    return E{};
  }

  std::vector<std::string> TextList(std::string_view key, size_t minimum) {
    const platform::ContentNode list = node_[key];
    std::vector<std::string> out =
        list.AsStrings(Need::Required).value_or(std::vector<std::string>{});
    CheckCount(list, minimum);
    return out;
  }

  std::vector<float> NumberList(std::string_view key, size_t minimum) {
    const platform::ContentNode list = node_[key];
    std::vector<float> out = list.AsFloats(Need::Required).value_or(std::vector<float>{});
    CheckCount(list, minimum);
    return out;
  }

  void CheckUnknownKeys() { node_.CheckKeys(kKnownKeys); }

 private:
  void CheckCount(const platform::ContentNode& list, size_t minimum) {
    // The size is that of the JSON array, not of the converted list, so an array with a bad
    // element is not also called too short. A value that is no array gets no message here. With a
    // minimum of 10, nine entries are an error and eleven pass.
    if (list.IsArray() && list.size() < minimum) {
      list.Error("has " + std::to_string(list.size()) + " entries; every card needs at least " +
                 std::to_string(minimum) + ", one per level");
    }
  }

  platform::ContentNode node_;
  size_t before_;
};

bool WellFormedId(std::string_view id) {
  // The length test comes first and keeps the indexing in bounds. "DR01" passes; "dr01" and "DR1"
  // do not.
  return id.size() == 4 && id[0] >= 'A' && id[0] <= 'Z' && id[1] >= 'A' && id[1] <= 'Z' &&
         id[2] >= '0' && id[2] <= '9' && id[3] >= '0' && id[3] <= '9';
}

std::optional<Card> ReadCard(const platform::ContentNode& node) {
  if (!node.IsObject()) {
    node.Error("expected a card object");
    return std::nullopt;
  }
  CardReader r(node);
  Card card;
  card.Id = r.RequiredText("Id");
  card.item = r.Enumeration<Item>("item", &ParseItemName, kItemCount, "family",
                                  "Drone, Shooter, Rocket, Missile, SuperWeapon, Reinforcement");
  card.category = r.Enumeration<Category>("category", &ParseCategoryName, kCategoryCount,
                                          "category", "common, rare, epic, mythic, legendary");
  // The Id is compared with the family only if everything so far was read without error. A failed
  // "item" leaves the default Drone, and a card "SH03" would then also be blamed for not starting
  // with "DR".
  if (!card.Id.empty() && !r.failed()) {
    if (!WellFormedId(card.Id)) {
      r.Fail("Id", Quote(card.Id) + " is not a family prefix and two digits (as \"DR01\")");
    } else if (card.Id.substr(0, 2) != ItemIdPrefix(card.item)) {
      r.Fail("Id", Quote(card.Id) + " does not start with " + Quote(ItemIdPrefix(card.item)) +
                       ", the prefix of its family " + std::string(ItemName(card.item)));
    }
  }
  card.Level = r.OptionalText("Level", "1");
  card.used = r.OptionalBool("used");
  card.achived = r.OptionalBool("achived");
  card.TitleFA = r.RequiredText("TitleFA");
  card.TitleEN = r.RequiredText("TitleEN");
  card.InfoFA = r.RequiredText("InfoFA");
  card.InfoEN = r.RequiredText("InfoEN");
  card.Value1TitleFA = r.RequiredText("Value1TitleFA");
  card.Value1TitleEN = r.RequiredText("Value1TitleEN");
  card.Value1View = r.TextList("Value1View", kMaxCardLevel);
  card.Value1Number = r.NumberList("Value1Number", kMaxCardLevel);

  constexpr std::string_view kSecond[] = {"Value2TitleFA", "Value2TitleEN", "Value2View",
                                          "Value2Number"};
  // None of the four is a valid one-value card, and all four are read. With one to three present,
  // each absent key gets its own error and the card is dropped. Card::HasSecondValue looks at
  // Value2Number alone, so a partial set could switch the views to a layout with texts missing.
  int present = 0;
  for (std::string_view key : kSecond) present += r.Has(key) ? 1 : 0;
  if (present == 4) {
    card.Value2TitleFA = r.RequiredText("Value2TitleFA");
    card.Value2TitleEN = r.RequiredText("Value2TitleEN");
    card.Value2View = r.TextList("Value2View", kMaxCardLevel);
    card.Value2Number = r.NumberList("Value2Number", kMaxCardLevel);
  } else if (present != 0) {
    for (std::string_view key : kSecond) {
      if (!r.Has(key))
        r.Fail("", "missing " + Quote(key) + " (the second value's members come together)");
    }
  }

  card.SmallIcon = r.OptionalText("SmallIcon", "");
  card.MainIcon = r.OptionalText("MainIcon", "");
  card.inGameIcon = r.OptionalText("inGameIcon", "");
  // Comes before the last failed() check, so a problem found here leaves the card out too. That
  // check waits until the end so that one pass can report everything wrong with the card.
  r.CheckUnknownKeys();
  if (r.failed())
    return std::nullopt;
  return card;
}

}  // namespace

void ReadCardCatalogue(platform::ContentReader& reader, const Json& document, CardDatabase& out) {
  const platform::ContentNode root = reader.Root(document);
  const platform::ContentNode cards = root["cards"];
  // Without a "cards" array there is nothing to go through, so `out` stays as it was.
  if (!root.IsObject() || !cards.IsArray()) {
    root.Error("expected an object with a \"cards\" array");
    return;
  }
  root.CheckKeys({"cards"});

  // Ids already in `out` count as taken, so a second file cannot shadow a first one.
  std::unordered_map<std::string, std::string> firstAt;
  for (const auto& existing : out.cards) {
    if (existing)
      firstAt.emplace(existing->Id, "an earlier file");
  }
  for (const platform::ContentNode& node : cards.Elements()) {
    std::optional<Card> card = ReadCard(node);
    // A rejected card does not claim its Id, so a later valid card with the same Id is still
    // accepted.
    if (!card)
      continue;
    // emplace keeps the entry already there, so a third card with the same Id is also pointed to
    // the first one.
    auto [at, inserted] = firstAt.emplace(card->Id, node.path());
    if (!inserted) {
      node["Id"].Error("duplicate Id " + Quote(card->Id) + " (first given at " + at->second + ")");
      continue;
    }
    out.Add(std::move(*card));
  }
}

ContentErrors ReadCardCatalogue(const Json& document, const std::string& file, CardDatabase& out) {
  ContentErrors errors;
  platform::ContentReader reader(file, errors);
  ReadCardCatalogue(reader, document, out);
  return errors;
}

ContentErrors LoadCardCatalogueFile(const std::filesystem::path& path, CardDatabase& out) {
  const std::string file = path.string();
  ContentErrors errors;
  std::string text;
  const std::optional<Json> document = platform::LoadContentJson(file, errors, &text);
  // When no document comes back, `out` is untouched and `errors` is all the caller gets.
  if (!document)
    return errors;
  platform::ContentReader reader(file, errors, std::move(text));
  ReadCardCatalogue(reader, *document, out);
  return errors;
}

ContentErrors LoadSharedCardCatalogue(const std::filesystem::path& contentDir) {
  // Filled apart from the shared catalogue and handed over whole at the end. If the file cannot be
  // read, an empty catalogue is still made the shared one.
  auto database = std::make_shared<CardDatabase>();
  ContentErrors errors = LoadCardCatalogueFile(contentDir / kCardCatalogueFileName, *database);
  for (const ContentError& error : errors) platform::LogError(error.ToString());
  // The size is logged before the move below, which leaves `database` null.
  platform::LogInfo("card catalogue: " + std::to_string(database->size()) + " cards");
  CardDatabase::SetShared(std::move(database));
  return errors;
}

}  // namespace kestrel
