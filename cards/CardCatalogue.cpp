/*
 * Turns parsed catalogue JSON into Card objects in a CardDatabase and gathers problems along the
 * way instead of stopping at the first. LoadSharedCardCatalogue loads a file through
 * LoadCardCatalogueFile, which reads and parses the text and hands it to ReadCardCatalogue. That
 * walks the "cards" array, where ReadCard drives one CardReader per element over an error list
 * shared by the whole document. A card reaches the database once its own reading added no errors
 * and its Id is still free. Publishing comes last and happens even when there were errors.
 */
#include "cards/CardCatalogue.h"

#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::ContentError;
using platform::ContentErrors;
using platform::Json;

// The accepted member names, compared exactly and with case. A new card member has to be listed
// here as well as read in ReadCard, otherwise CheckUnknownKeys rejects the cards that use it.
constexpr std::string_view kKnownKeys[] = {
    "Id",         "item",         "category",      "Level",
    "used",       "achived",      "TitleFA",       "TitleEN",
    "InfoFA",     "InfoEN",       "Value1TitleFA", "Value1TitleEN",
    "Value1View", "Value1Number", "Value2TitleFA", "Value2TitleEN",
    "Value2View", "Value2Number", "SmallIcon",     "MainIcon",
    "inGameIcon"};

// Adds quotation marks for messages without escaping anything, so the result is not meant to be
// JSON.
std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Reads one card object; problems go to `errors` under `path`.
class CardReader {
 public:
  // Remembers the length of the shared error list on entry, so that failed() answers for this card
  // alone. With 3 errors left by earlier cards, before_ is 3 and the card has failed once the list
  // holds 4.
  CardReader(const Json& node, const std::string& file, const std::string& path,
             ContentErrors& errors)
      : node_(node), file_(file), path_(path), errors_(errors), before_(errors.size()) {}

  // Relies on the list not being shortened while the reader is in use.
  bool failed() const { return errors_.size() != before_; }

  // An empty key reports at the card itself, which suits a missing member that has no path of its
  // own. Otherwise the key is appended: path "cards[3]" with key "Value1View[2]" gives
  // "cards[3].Value1View[2]".
  void Fail(std::string_view key, std::string message) {
    errors_.push_back(
        {file_, key.empty() ? path_ : path_ + "." + std::string(key), std::move(message)});
  }

  bool Has(std::string_view key) const { return node_.contains(key); }

  // A text that must be present and not empty.
  std::string RequiredText(std::string_view key) {
    const Json* value = platform::JsonMember(node_, key);
    // Absence, a wrong type and an empty text each add one error. The empty string returned is a
    // placeholder, because ReadCard drops a card that has failed.
    if (value == nullptr) {
      Fail("", "missing " + Quote(key));
      return {};
    }
    if (!value->is_string()) {
      Fail(key, "expected a text");
      return {};
    }
    std::string text = value->get<std::string>();
    if (text.empty())
      Fail(key, "must not be empty");
    return text;
  }

  // The fallback applies silently only when the member is absent. A member of the wrong type also
  // yields the fallback but records an error, so the card is still rejected.
  std::string OptionalText(std::string_view key, std::string fallback) {
    const Json* value = platform::JsonMember(node_, key);
    if (value == nullptr)
      return fallback;
    if (!value->is_string()) {
      Fail(key, "expected a text");
      return fallback;
    }
    return value->get<std::string>();
  }

  // Absent means false; numbers and texts such as 1 or "true" are errors rather than being
  // converted.
  bool OptionalBool(std::string_view key) {
    const Json* value = platform::JsonMember(node_, key);
    if (value == nullptr)
      return false;
    if (!value->is_boolean()) {
      Fail(key, "expected true or false");
      return false;
    }
    return value->get<bool>();
  }

  // An enumeration by name, or by its integer value within 0..count-1.
  template <class E>
  E Enumeration(std::string_view key, std::optional<E> (*parse)(std::string_view), int count,
                std::string_view kind, std::string_view names) {
    const Json* value = platform::JsonMember(node_, key);
    if (value == nullptr) {
      Fail("", "missing " + Quote(key));
      return E{};
    }
    if (value->is_string()) {
      // Parsing by name comes first; a text that is not a known name ends in an error here and is
      // not tried as a number, so "2" in quotes is not taken as the integer 2.
      if (const std::optional<E> parsed = parse(value->get<std::string>()))
        return *parsed;
      Fail(key, "unknown " + std::string(kind) + " " + Quote(value->get<std::string>()) +
                    " (expected one of " + std::string(names) + ")");
      return E{};
    }
    if (value->is_number_integer()) {
      // The range is tested on the 64-bit value before the cast, so a large number cannot wrap
      // into a valid enumerator. With a count of 5, 4 is accepted, while 5 and -1 fall through to
      // the error below.
      const int64_t i = value->get<int64_t>();
      if (i >= 0 && i < count)
        return static_cast<E>(i);
    }
    Fail(key, "expected a " + std::string(kind) + " name (one of " + std::string(names) + ")");
    return E{};
  }

  // Reads the entries in order and reports each one that is not a text under its own index. The
  // returned list may then be shorter than the array, which does not matter because the error
  // rejects the card.
  std::vector<std::string> TextList(std::string_view key, size_t minimum) {
    std::vector<std::string> out;
    const Json* value = platform::JsonMember(node_, key);
    if (value == nullptr) {
      Fail("", "missing " + Quote(key));
      return out;
    }
    if (!value->is_array()) {
      Fail(key, "expected an array of texts");
      return out;
    }
    for (size_t i = 0; i < value->size(); ++i) {
      const Json& entry = (*value)[i];
      if (!entry.is_string()) {
        Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected a text");
        continue;
      }
      out.push_back(entry.get<std::string>());
    }
    // Counts the authored entries, not the accepted ones. Ten entries with one of the wrong type
    // give one error for that entry and no second one about the length.
    CheckCount(key, value->size(), minimum);
    return out;
  }

  // Works like TextList, with an added range test because the values are stored as 32-bit floats.
  std::vector<float> NumberList(std::string_view key, size_t minimum) {
    std::vector<float> out;
    const Json* value = platform::JsonMember(node_, key);
    if (value == nullptr) {
      Fail("", "missing " + Quote(key));
      return out;
    }
    if (!value->is_array()) {
      Fail(key, "expected an array of numbers");
      return out;
    }
    for (size_t i = 0; i < value->size(); ++i) {
      const Json& entry = (*value)[i];
      const std::string where = std::string(key) + "[" + std::to_string(i) + "]";
      if (!entry.is_number()) {
        Fail(where, "expected a number");
        continue;
      }
      const double d = entry.get<double>();
      // Must come before the cast, since converting a double beyond the float range is undefined
      // behaviour in C++. For example 1e39 is refused, the largest float being about 3.4e38. Loss
      // of precision is accepted.
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(where, "does not fit a 32-bit float");
        continue;
      }
      out.push_back(static_cast<float>(d));
    }
    CheckCount(key, value->size(), minimum);
    return out;
  }

  // Catches misspelt optional members, which would otherwise silently take their fallback: "level"
  // instead of "Level" is reported here.
  void CheckUnknownKeys() {
    for (auto it = node_.begin(); it != node_.end(); ++it) {
      bool known = false;
      for (std::string_view k : kKnownKeys) known = known || it.key() == k;
      if (!known)
        Fail(it.key(), "unknown member (card members are case-sensitive)");
    }
  }

 private:
  // A minimum, not an exact length; extra entries pass.
  void CheckCount(std::string_view key, size_t count, size_t minimum) {
    if (count < minimum) {
      Fail(key, "has " + std::to_string(count) + " entries; every card needs at least " +
                    std::to_string(minimum) + ", one per level");
    }
  }

  // The reader holds references, so the node, both strings and the error list must outlive it.
  // ReadCard meets this by keeping the reader local to the call.
  const Json& node_;
  const std::string& file_;
  const std::string& path_;
  ContentErrors& errors_;
  size_t before_;
};

// Two ASCII capitals followed by two ASCII digits. The length is tested first, so the indexing
// never runs past a shorter text.
bool WellFormedId(std::string_view id) {
  return id.size() == 4 && id[0] >= 'A' && id[0] <= 'Z' && id[1] >= 'A' && id[1] <= 'Z' &&
         id[2] >= '0' && id[2] <= '9' && id[3] >= '0' && id[3] <= '9';
}

// Reads all members before deciding, so one pass reports as many of a card's problems as it can.
// Returns nullopt if any were found.
std::optional<Card> ReadCard(const Json& node, const std::string& file, const std::string& path,
                             ContentErrors& errors) {
  if (!node.is_object()) {
    errors.push_back({file, path, "expected a card object"});
    return std::nullopt;
  }
  CardReader r(node, file, path, errors);
  Card card;
  // Id, item and category are read first because the check below compares the Id with the family.
  card.Id = r.RequiredText("Id");
  card.item = r.Enumeration<Item>("item", &ParseItemName, kItemCount, "family",
                                  "Drone, Shooter, Rocket, Missile, SuperWeapon, Reinforcement");
  card.category = r.Enumeration<Category>("category", &ParseCategoryName, kCategoryCount,
                                          "category", "common, rare, epic, mythic, legendary");
  // Runs only if the three reads above succeeded. After a failed item, card.item holds just the
  // default enumerator, and comparing its prefix would produce a second, misleading error.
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
  // The second value is accepted with none or all four of its members. If two are present, two
  // errors name the missing ones, and the contents of the present ones are not examined.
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
  r.CheckUnknownKeys();
  if (r.failed())
    return std::nullopt;
  return card;
}

}  // namespace

// Errors in single cards do not stop the walk. Only a document without a "cards" array returns
// early, with `out` untouched.
ContentErrors ReadCardCatalogue(const Json& document, const std::string& file, CardDatabase& out) {
  ContentErrors errors;
  const Json* cards = platform::JsonMember(document, "cards");
  if (!document.is_object() || cards == nullptr || !cards->is_array()) {
    errors.push_back({file, "", "expected an object with a \"cards\" array"});
    return errors;
  }
  // Stray top-level members are reported, but the cards are still read.
  for (auto it = document.begin(); it != document.end(); ++it) {
    if (it.key() != "cards")
      errors.push_back({file, it.key(), "unknown member"});
  }

  // Ids already in `out` count as taken, so a second file cannot shadow a first one.
  std::unordered_map<std::string, std::string> firstAt;
  for (const auto& existing : out.cards) {
    if (existing)
      firstAt.emplace(existing->Id, "an earlier file");
  }
  for (size_t i = 0; i < cards->size(); ++i) {
    const std::string path = "cards[" + std::to_string(i) + "]";
    // A rejected card never claims its Id, so a later valid card with the same Id is accepted.
    std::optional<Card> card = ReadCard((*cards)[i], file, path, errors);
    if (!card)
      continue;
    // emplace leaves an existing entry alone, so at->second still names the first holder. If
    // cards[0] and cards[4] both use "DR01", the second is dropped and its message points to
    // cards[0].
    auto [at, inserted] = firstAt.emplace(card->Id, path);
    if (!inserted) {
      errors.push_back(
          {file, path + ".Id",
           "duplicate Id " + Quote(card->Id) + " (first given at " + at->second + ")"});
      continue;
    }
    out.Add(std::move(*card));
  }
  return errors;
}

// A read or parse failure gives a single error without a JSON path and leaves `out` unchanged.
ContentErrors LoadCardCatalogueFile(const std::filesystem::path& path, CardDatabase& out) {
  const std::string file = path.string();
  platform::Result<std::string> text = platform::ReadContentFile(path);
  if (!text)
    return {{file, "", "cannot be read"}};
  platform::Result<Json> document = platform::ParseJson(*text, file);
  if (!document)
    return {{file, "", document.error().message}};
  return ReadCardCatalogue(*document, file, out);
}

ContentErrors LoadSharedCardCatalogue(const std::filesystem::path& contentDir) {
  // Filled privately and published at the end, so holders of the previous shared catalogue do not
  // see a half-loaded one.
  auto database = std::make_shared<CardDatabase>();
  ContentErrors errors = LoadCardCatalogueFile(contentDir / kCardCatalogueFileName, *database);
  for (const ContentError& error : errors) platform::LogError(error.ToString());
  // The size has to be read before the pointer is moved away below.
  platform::LogInfo("card catalogue: " + std::to_string(database->size()) + " cards");
  // Also runs after a failed load, in which case the shared catalogue exists but holds no cards.
  CardDatabase::SetShared(std::move(database));
  return errors;
}

}  // namespace kestrel
