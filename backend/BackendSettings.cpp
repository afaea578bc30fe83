/*
 * Builds the backend client's settings from build constants, then lets an environment variable
 * replace the server address. Build address and override go through the same normalizer, and a
 * rejected override is logged and leaves the built-in address standing.
 */
#include "backend/BackendSettings.h"

#include <cstdlib>

#include "backend/BuildSettings.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"

namespace kestrel {

platform::Result<std::string> BackendSettings::NormalizeServerAddress(std::string_view text) {
  const std::string address(platform::Trim(text));
  const std::string lower = platform::ToLowerAscii(address);
  size_t hostStart = 0;
  if (lower.rfind("https://", 0) == 0)
    hostStart = 8;
  else if (lower.rfind("http://", 0) == 0)
    hostStart = 7;
  else
    return platform::Error{"backend address \"" + address +
                           "\" must start with https:// or http://"};
  const size_t hostEnd = address.find('/', hostStart);
  // An empty host shows in two ways: a slash directly after the scheme, or a text that ends there.
  if (hostEnd == hostStart || hostStart == address.size())
    return platform::Error{"backend address \"" + address + "\" has no host"};
  if (address.find_first_of("?# \t\r\n") != std::string::npos)
    return platform::Error{"backend address \"" + address +
                           "\" must not hold a query, a fragment or blanks"};
  return address.back() == '/' ? address : address + "/";
}

BackendSettings BackendSettings::Current() {
  BackendSettings settings;
  settings.market = ParseMarket(KESTREL_BUILD_MARKET).value_or(Market::bazaar);
  settings.supportChatUrl = KESTREL_BUILD_SUPPORT_CHAT_URL;
  settings.versionCode = KESTREL_BUILD_VERSION_CODE;
  auto build = NormalizeServerAddress(KESTREL_BUILD_BACKEND_URL);
  settings.ServerAddress = build ? *build : std::string(KESTREL_BUILD_BACKEND_URL);
  // An unset and an empty variable are treated alike: no override and no warning.
  if (const char* over = std::getenv(std::string(kServerAddressVariable).c_str());
      over != nullptr && *over != '\0') {
    if (auto address = NormalizeServerAddress(over))
      settings.ServerAddress = *address;
    else
      platform::LogWarning(std::string(kServerAddressVariable) +
                           " ignored: " + address.error().message);
  }
  return settings;
}

}  // namespace kestrel
