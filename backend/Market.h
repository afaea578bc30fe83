#pragma once

#include <optional>
#include <string_view>

namespace kestrel {

// The Android store a build is published in (a build setting).
enum class Market { bazaar = 0, myket = 1, google = 2 };

// "bazaar", "myket" or "google": the name the launch request and the configuration use.
std::string_view MarketName(Market market);
std::optional<Market> ParseMarket(std::string_view name);

}  // namespace kestrel
