#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/Market.h"
#include "platform/base/Result.h"

namespace kestrel {

// The build settings of the backend client (CMake cache variables KESTREL_BACKEND_URL,
// KESTREL_MARKET, KESTREL_SUPPORT_CHAT_URL, KESTREL_VERSION_CODE). At run time the environment
// variable KESTREL_BACKEND_URL, when set to a valid address, replaces the base address.
struct BackendSettings {
  static constexpr std::string_view kServerAddressVariable = "KESTREL_BACKEND_URL";

  std::string ServerAddress;  // http(s), ends in "/"
  Market market = Market::bazaar;
  std::string supportChatUrl;
  int32_t versionCode = 1;  // the installed package's version code (bundlenum)

  static BackendSettings Current();
  // An http or https address with a host and neither query nor fragment; a missing final "/"
  // is added. Anything else is an Error naming what is wrong.
  static platform::Result<std::string> NormalizeServerAddress(std::string_view text);
};

}  // namespace kestrel
