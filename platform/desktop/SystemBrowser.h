#pragma once

#include <string>

namespace kestrel::platform {

// Opens an address in the desktop's browser ("xdg-open", started directly, never through a
// shell, so the address cannot become a command). Callers check the address first.
bool OpenInSystemBrowser(const std::string& address);

}  // namespace kestrel::platform
