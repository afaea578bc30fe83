/*
 * Converts the owned-card records to indented JSON and back. Parsing stops at the first bad
 * element and returns an Error instead of a partial list, which is how PlayerCardsFile recognises
 * a damaged file.
 */
#include "cards/PlayerProgressData.h"

#include <optional>

#include "platform/base/Json.h"

namespace kestrel {

using platform::Error;
using platform::Json;

std::string SerializePlayerProgress(const PlayerProgressData& data) {
  Json owned = Json::array();
  for (const PlayerCardProgress& card : data.ownedCards) {
    Json element = Json::object();
    element["cardId"] = card.cardId;
    element["level"] = card.level;
    owned.push_back(std::move(element));
  }
  Json root = Json::object();
  root["ownedCards"] = std::move(owned);
  return platform::DumpIndented(root, 2);
}

platform::Result<PlayerProgressData> ParsePlayerProgress(std::string_view text,
                                                         std::string_view where) {
  platform::Result<Json> parsed = platform::ParseJson(text, where);
  if (!parsed)
    return parsed.error();
  const Json& root = *parsed;
  const std::string place(where);
  if (!root.is_object())
    return Error{place + ": expected an object with \"ownedCards\""};

  PlayerProgressData data;
  const Json* owned = platform::JsonMember(root, "ownedCards");
  if (owned == nullptr)
    return data;
  if (!owned->is_array())
    return Error{place + ": ownedCards: expected an array"};
  data.ownedCards.reserve(owned->size());
  for (size_t i = 0; i < owned->size(); ++i) {
    const Json& element = (*owned)[i];
    // Prefix for this element's errors, counted from 0: a bad level in the third entry reads
    // "player_cards.json: ownedCards[2].level: expected a 32-bit integer".
    const std::string path = place + ": ownedCards[" + std::to_string(i) + "]";
    if (!element.is_object())
      return Error{path + ": expected an object"};
    const Json* id = platform::JsonMember(element, "cardId");
    if (id == nullptr || !id->is_string())
      return Error{path + ".cardId: expected a text"};
    const Json* level = platform::JsonMember(element, "level");
    // Stays empty when the level is absent, is not an integer or does not fit 32 bits, so the one
    // test below covers all three. The range is not limited further: 0 and negative levels are
    // returned as stored.
    std::optional<int32_t> value;
    if (level != nullptr && level->is_number_integer())
      value = platform::AsInt(*level);
    if (!value)
      return Error{path + ".level: expected a 32-bit integer"};
    data.ownedCards.push_back({id->get<std::string>(), *value});
  }
  return data;
}

}  // namespace kestrel
