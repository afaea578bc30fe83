#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// Shows the Persian or the English labels of a screen, whichever `farsi` says, each time the
// screen is enabled. `TxtNumbers` are the labels both languages share.
class SwitchLanguage : public platform::Component {
 public:
  std::vector<platform::Handle<platform::GameObject>> TxtNumbers, TxtEnglish, TxtFarsi;
  bool farsi = false;

  void OnEnable() override;
};

}  // namespace kestrel
