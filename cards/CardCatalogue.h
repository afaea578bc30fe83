#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "cards/CardDatabase.h"
#include "platform/base/Json.h"
#include "platform/core/ContentError.h"

// The authored card catalogue, content/cards.json:
//
//   { "cards": [ { "Id": "DR01", "item": "Drone", "category": "rare",
//                  "TitleFA": "...", "TitleEN": "...", "InfoFA": "...", "InfoEN": "...",
//                  "Value1TitleFA": "...", "Value1TitleEN": "...",
//                  "Value1View": [ten texts], "Value1Number": [ten numbers],
//                  "Value2TitleFA": ..., "Value2TitleEN": ..., "Value2View": [...],
//                  "Value2Number": [...],
//                  "Level": "1", "used": false, "achived": false,
//                  "SmallIcon": "", "MainIcon": "", "inGameIcon": "" } ] }
//
// "item" and "category" are the enumerators' names (or their integer values). The second
// value's four members come together or not at all. "Level", "used", "achived" and the three
// images may be left out. The menus index the view lists by level without a bounds check, so
// every list holds at least one entry per level.
namespace kestrel {

inline constexpr std::string_view kCardCatalogueFileName = "cards.json";

// Appends the valid cards of `document` to `out` in their authored order. Every problem
// becomes one ContentError naming `file` and the JSON path; a card with a problem is left out.
platform::ContentErrors ReadCardCatalogue(const platform::Json& document, const std::string& file,
                                          CardDatabase& out);

// Reads and checks one catalogue file into `out`.
platform::ContentErrors LoadCardCatalogueFile(const std::filesystem::path& path, CardDatabase& out);

// At start: reads `contentDir`/cards.json into a new catalogue, logs every problem as an
// error, and makes it the shared catalogue (valid cards are kept even when others fail).
platform::ContentErrors LoadSharedCardCatalogue(const std::filesystem::path& contentDir);

}  // namespace kestrel
