#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// Opens a web page (store page, support chat) outside the game. The front-end installs its own
// with ScopedService for its lifetime; without one the request is only logged.
class PageOpener {
 public:
  virtual ~PageOpener();
  virtual void OpenPage(const std::string& address) = 0;

  static PageOpener*& Current();
};

// Opens `address` through the installed opener when it is an http or https address; anything
// else (a server could store any text as the update page) is refused with a warning that names
// `what`. True when the page was handed on.
bool OpenWebPage(std::string_view address, std::string_view what);

}  // namespace kestrel
