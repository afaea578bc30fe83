/*
 * Keeps one process-wide pointer to the installed clipboard; each ScopedClipboard saves the
 * pointer it replaces and restores it on destruction, so nested scopes must end in reverse order.
 */
#include "platform/ui/Clipboard.h"

namespace kestrel::platform {

namespace {

Clipboard*& Installed() {
  static Clipboard* installed = nullptr;
  return installed;
}

}  // namespace

Clipboard::~Clipboard() = default;

Clipboard& Clipboard::Current() {
  static MemoryClipboard memory;
  Clipboard* installed = Installed();
  return installed != nullptr ? *installed : memory;
}

ScopedClipboard::ScopedClipboard(Clipboard& clipboard) : previous_(Installed()) {
  Installed() = &clipboard;
}

ScopedClipboard::~ScopedClipboard() {
  Installed() = previous_;
}

}  // namespace kestrel::platform
