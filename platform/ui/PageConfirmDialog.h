#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"

namespace kestrel::platform {

class GameObject;

// Asks the player before a web page opens outside the game: a dialog over everything shows
// the address with Open and Cancel, and only Open hands it to `launch` (the system browser).
// Only https addresses without spaces or control characters are offered; anything else is
// refused with a warning naming `what`.
class PageConfirmDialog {
 public:
  static constexpr int kSortingOrder = 31000;

  PageConfirmDialog() = default;
  // The dialog's buttons call back into this object: it goes with it.
  ~PageConfirmDialog() { Close(); }
  PageConfirmDialog(const PageConfirmDialog&) = delete;
  PageConfirmDialog& operator=(const PageConfirmDialog&) = delete;

  // Hands the address to the system; false when that failed.
  std::function<bool(const std::string&)> launch;

  // True when the address may be opened; the dialog is then showing.
  bool Request(std::string_view address, std::string_view what = "web page");
  // The player's answers (the dialog's buttons call these).
  void Confirm();
  void Cancel();

  static bool IsOpenableAddress(std::string_view address);

  bool showing() const;
  const std::string& pendingAddress() const { return pending_; }
  Handle<GameObject> dialog() const { return dialog_; }

 private:
  void Close();

  std::string pending_;
  Handle<GameObject> dialog_;
};

}  // namespace kestrel::platform
