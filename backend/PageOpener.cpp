/*
 * Tests a web address by its text alone, then hands it unchanged to the installed opener, or logs
 * it when none is installed. Both refusals return before the opener is looked up, so OpenPage gets
 * no refused address from here.
 */
#include "backend/PageOpener.h"

#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"

namespace kestrel {

PageOpener::~PageOpener() = default;

PageOpener*& PageOpener::Current() {
  static PageOpener* opener = nullptr;
  return opener;
}

bool OpenWebPage(std::string_view address, std::string_view what) {
  const std::string lower = platform::ToLowerAscii(address);
  const bool web = (lower.starts_with("https://") && lower.size() > 8) ||
                   (lower.starts_with("http://") && lower.size() > 7);
  // Control characters and spaces never belong in an address handed to another program.
  bool clean = true;
  // Read as unsigned char because a UTF-8 byte above 0x7f could be negative as plain char and
  // would then count as a control character.
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f)
      clean = false;
  // Tested before the scheme, since the warning for a wrong scheme quotes the address and would
  // carry control characters into the log.
  if (!clean) {
    platform::LogWarning(std::string(what) +
                         ": the address holds spaces or control characters; not opened");
    return false;
  }
  if (!web) {
    platform::LogWarning(std::string(what) + ": \"" + std::string(address) +
                         "\" is not an http or https address; not opened");
    return false;
  }
  if (PageOpener* opener = PageOpener::Current()) {
    opener->OpenPage(std::string(address));
  } else {
    platform::LogInfo(std::string(what) + ": open " + std::string(address));
  }
  return true;
}

}  // namespace kestrel
