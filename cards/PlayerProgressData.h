#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

// The owned-cards file "player_cards.json":
//
//   { "ownedCards": [ { "cardId": "DR01", "level": 3 }, ... ] }
//
// written indented, elements in the order the cards were first obtained. No other member is
// written; a root without "ownedCards" means no cards.
namespace kestrel {

struct PlayerCardProgress {
  std::string cardId;
  int32_t level = 1;

  friend bool operator==(const PlayerCardProgress&, const PlayerCardProgress&) = default;
};

struct PlayerProgressData {
  std::vector<PlayerCardProgress> ownedCards;

  friend bool operator==(const PlayerProgressData&, const PlayerProgressData&) = default;
};

std::string SerializePlayerProgress(const PlayerProgressData& data);

// Strict reading: text that is not JSON, a root that is not an object, an "ownedCards" that is
// not an array, or an element without a text "cardId" and a 32-bit integer "level" make the
// whole file unreadable, with an Error naming `where` and the place. Other members are
// ignored. Elements are returned as stored, repeated ids included.
platform::Result<PlayerProgressData> ParsePlayerProgress(std::string_view text,
                                                         std::string_view where);

}  // namespace kestrel
