/*
 * Converts the owned-cards data to indented JSON text and back. On reading, problems gather in one
 * error list while the data is filled, and that list alone decides at the end whether the data or
 * the first error is returned.
 */
#include "cards/PlayerProgressData.h"

#include <optional>

#include "platform/base/ContentReader.h"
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
  platform::ContentErrors errors;
  platform::ContentReader reader(std::string(where), errors, std::string(text));
  const std::optional<Json> parsed = reader.Parse();
  PlayerProgressData data;
  if (parsed) {
    const platform::ContentNode root = reader.Root(*parsed);
    // Looked up before the root's type is known, but used only once the root has proved to be an
    // object.
    const platform::ContentNode owned = root["ownedCards"];
    if (!root.IsObject()) {
      root.Error("expected an object with \"ownedCards\"");
    } else if (owned.ExpectArray(platform::Need::Optional)) {
      // Reached with an empty list when the member is absent, since it is optional; the result is
      // then a valid collection without cards.
      data.ownedCards.reserve(owned.size());
      for (const platform::ContentNode& element : owned.Elements()) {
        // Stopping at the first bad element loses nothing, because one error already rejects the
        // file and the elements read before it.
        if (!element.ExpectObject())
          break;
        const std::optional<std::string> id = element.String("cardId", platform::Need::Required);
        const std::optional<int32_t> level = element.Int("level", platform::Need::Required);
        if (!id || !level)
          break;
        data.ownedCards.push_back({*id, *level});
      }
    }
  }
  // One damaged element damages the file: the caller keeps it aside whole.
  if (!errors.empty())
    return Error{errors.front().ToString()};
  return data;
}

}  // namespace kestrel
