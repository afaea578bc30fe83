/*
 * Converts stores to their names and back; parsing compares with MarketName's own output, so the
 * match is case-sensitive and unknown names give nullopt.
 */
#include "backend/Market.h"

namespace kestrel {

std::string_view MarketName(Market market) {
  switch (market) {
    case Market::bazaar:
      return "bazaar";
    case Market::myket:
      return "myket";
    case Market::google:
      return "google";
  }
  return "bazaar";
}

std::optional<Market> ParseMarket(std::string_view name) {
  for (Market m : {Market::bazaar, Market::myket, Market::google})
    if (MarketName(m) == name)
      return m;
  return std::nullopt;
}

}  // namespace kestrel
