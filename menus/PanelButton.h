#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// A menu entry that opens one panel, and the panel's buttons that close it again.
class PanelButton : public platform::Component {
 public:
  platform::Handle<platform::GameObject> button;
  platform::Handle<platform::GameObject> panel;
  std::vector<platform::Handle<platform::GameObject>> closeButtons;

  void Open();
  void Close();

  void Awake() override;
};

}  // namespace kestrel
