#pragma once

#include <string>
#include <string_view>

#include "platform/ui/Clipboard.h"

namespace kestrel::platform {

// The system clipboard through SDL (video must be started). A text SDL cannot take is logged
// and the clipboard keeps what it had.
class SdlClipboard : public Clipboard {
 public:
  void SetText(std::string_view text) override;
  std::string GetText() const override;
};

}  // namespace kestrel::platform
