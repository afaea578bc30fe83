#pragma once

#include <vector>

#include "cards/Card.h"
#include "cards/CardDatabase.h"
#include "platform/base/Json.h"
#include "platform/base/Result.h"

// The backend's card content: "content" -> "cards" of a configuration answer, an array of card
// objects whose members carry the card record's own field names. Every member must be present
// (its value may be null); images are not part of it.
namespace kestrel {

// Builds one card per element of the "cards" array, in order. Null values take their
// defaults ("Level" "1", false, 0, empty text, empty list); a list member that is not an array
// gives an empty list; number-list entries that do not read as a finite 32-bit float are
// dropped. A missing member or an "item"/"category" that is not an integer or a
// "used"/"achived" that is not a boolean fails the whole read, naming the element and member.
platform::Result<std::vector<Card>> ReadServerCards(const platform::Json& cards);

// Reads the card content of a whole configuration answer and merges it into `database` by id
// (CardDatabase::SyncFromServer). Returns the number of catalogue entries changed or added: 0
// with a warning when the answer carries no card array, an Error (logged, nothing merged) when
// "content" is missing or an element cannot be read.
platform::Result<int> SyncCardContentFromServer(CardDatabase& database,
                                                const platform::Json& answer);

}  // namespace kestrel
