/*
 * Turns the backend's JSON answer into Card records and merges them into the catalogue.
 * SyncCardContentFromServer finds the card array, ReadServerCards reads each entry through an
 * ElementReader, and only a list read without a problem reaches CardDatabase::SyncFromServer. The
 * field readers do not stop on a bad value: they add it to a shared error list and return a
 * default, so that list must be checked before a card is kept.
 */
#include "cards/ServerCardContent.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/ContentReader.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"

namespace kestrel {
namespace {

using platform::Error;
using platform::Json;
using platform::Result;

// Server values are read leniently (null for a default, numbers where text is expected); the
// content reader supplies the paths and collects the problems.
class ElementReader {
 public:
  explicit ElementReader(const platform::ContentNode& node) : node_(node) {}

  std::string Text(std::string_view key, std::string_view whenNull) {
    const Json* value = Member(key);
    // For a null the default is the real result. For an absent key Member has already recorded an
    // error, so the default only fills a card that will be discarded.
    if (value == nullptr || value->is_null())
      return std::string(whenNull);
    if (value->is_string())
      return value->get<std::string>();
    // A number becomes its JSON text, so a Level sent as 3 is stored as "3".
    if (value->is_number())
      return platform::DumpCompact(*value);
    Fail(key, "expected a text");
    return std::string(whenNull);
  }

  template <class E>
  E Enumeration(std::string_view key) {
    const Json* value = Member(key);
    if (value == nullptr || value->is_null())
      return static_cast<E>(0);
    if (value->is_number_integer()) {
      // Only the 32-bit range is checked, not whether the enum names the value, so code that
      // switches on these fields must cope with unknown numbers.
      if (const std::optional<int32_t> i = platform::AsInt(*value))
        return static_cast<E>(*i);
      Fail(key, "integer out of the 32-bit range");
      return static_cast<E>(0);
    }
    Fail(key, "expected an integer");
    return static_cast<E>(0);
  }

  bool Bool(std::string_view key) {
    const Json* value = Member(key);
    if (value == nullptr || value->is_null())
      return false;
    if (value->is_boolean())
      return value->get<bool>();
    Fail(key, "expected true or false");
    return false;
  }

  std::vector<std::string> TextList(std::string_view key) {
    std::vector<std::string> out;
    const Json* value = Member(key);
    // A value of another type, null included, gives an empty list without an error; an absent key
    // is still reported by Member.
    if (value == nullptr || !value->is_array())
      return out;
    out.reserve(value->size());
    for (const Json& entry : *value) {
      // A null keeps its place as "", because RuntimeCard picks entries by level: in ["5", null,
      // "7"] level 3 still reads "7".
      if (entry.is_null()) {
        out.emplace_back();
      } else if (entry.is_string()) {
        out.push_back(entry.get<std::string>());
      } else {
        out.push_back(platform::DumpCompact(entry));
      }
    }
    return out;
  }

  // Entries are read from their text; NaN and infinities are dropped with the unreadable
  // ones, since every consumer multiplies or adds these into damage and health.
  std::vector<float> NumberList(std::string_view key) {
    std::vector<float> out;
    const Json* value = Member(key);
    if (value == nullptr || !value->is_array())
      return out;
    for (const Json& entry : *value) {
      std::optional<float> number;
      if (entry.is_string()) {
        number = platform::ParseFloat(entry.get<std::string>());
      } else if (entry.is_number()) {
        // Numbers go through their text so that 12.5 and "12.5" take the same path.
        number = platform::ParseFloat(platform::DumpCompact(entry));
      }
      // Dropped entries leave no gap, unlike in TextList: ["10", "x", "30"] becomes 10, 30.
      // Entries that are neither text nor number leave `number` unset and are dropped here too.
      if (number && std::isfinite(*number))
        out.push_back(*number);
    }
    return out;
  }

 private:
  // Every member must be present, even when its value is null.
  const Json* Member(std::string_view key) {
    const platform::ContentNode member = node_[key];
    if (!member.present()) {
      member.Error("missing \"" + std::string(key) + "\"");
      return nullptr;
    }
    // The callers use this pointer after the local node is gone, so it must refer to the
    // document's own JSON and not to anything the node holds.
    return &member.json();
  }

  void Fail(std::string_view key, std::string problem) { node_[key].Error(std::move(problem)); }

  platform::ContentNode node_;
};

}  // namespace

Result<std::vector<Card>> ReadServerCards(const Json& cards) {
  if (!cards.is_array())
    return Error{"content.cards: expected an array"};
  platform::ContentErrors errors;
  platform::ContentReader reader("server card content", errors);
  // Calls front(), so it may be used only once a problem has been recorded.
  const auto firstProblem = [&errors] {
    return Error{errors.front().jsonPath + ": " + errors.front().message};
  };
  std::vector<Card> out;
  out.reserve(cards.size());
  for (const platform::ContentNode& node :
       platform::ContentNode(reader, &cards, "content.cards").Elements()) {
    // Tested before any field is read, so the error names the entry itself and not a missing "Id"
    // inside it.
    if (!node.IsObject()) {
      node.Error("expected a card object");
      return firstProblem();
    }
    ElementReader r(node);
    Card card;
    card.Id = r.Text("Id", "");
    card.item = r.Enumeration<Item>("item");
    card.category = r.Enumeration<Category>("category");
    card.Level = r.Text("Level", "1");
    card.used = r.Bool("used");
    card.achived = r.Bool("achived");
    card.TitleFA = r.Text("TitleFA", "");
    card.TitleEN = r.Text("TitleEN", "");
    card.InfoFA = r.Text("InfoFA", "");
    card.InfoEN = r.Text("InfoEN", "");
    card.Value1TitleFA = r.Text("Value1TitleFA", "");
    card.Value1TitleEN = r.Text("Value1TitleEN", "");
    card.Value1View = r.TextList("Value1View");
    card.Value1Number = r.NumberList("Value1Number");
    card.Value2TitleFA = r.Text("Value2TitleFA", "");
    card.Value2TitleEN = r.Text("Value2TitleEN", "");
    card.Value2View = r.TextList("Value2View");
    card.Value2Number = r.NumberList("Value2Number");
    // One check after all the fields covers the whole card. A single bad card fails the call, and
    // the cards read before it are dropped with it.
    if (!errors.empty())
      return firstProblem();
    out.push_back(std::move(card));
  }
  return out;
}

Result<int> SyncCardContentFromServer(CardDatabase& database, const Json& answer) {
  const Json* content = platform::JsonMember(answer, "content");
  if (content == nullptr) {
    const Error error{"server card content: the answer has no \"content\""};
    platform::LogError(error.message);
    return error;
  }
  const Json* cards = platform::JsonMember(*content, "cards");
  // An answer whose content has no card array counts as nothing to merge and returns 0, whereas a
  // missing "content" above is an error.
  if (cards == nullptr || !cards->is_array()) {
    platform::LogWarning("cards could not found");
    return 0;
  }
  // The whole array is read before the catalogue is touched, so a bad record late in the list
  // cannot leave it half updated.
  Result<std::vector<Card>> records = ReadServerCards(*cards);
  if (!records) {
    const Error error{"server card content not read, nothing merged: " + records.error().message};
    platform::LogError(error.message);
    return error;
  }
  platform::LogInfo("card without pars: " + std::to_string(records->size()));
  return database.SyncFromServer(*records);
}

}  // namespace kestrel
