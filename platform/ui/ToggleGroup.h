#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {

class Toggle;

// Keeps at most one of its toggles on (tab bars); with `allowSwitchOff` false, clicking the
// toggle that is on leaves it on.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void NotifyToggleOn(Toggle& toggle, bool notify);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool notify = true);
  Toggle* ActiveToggle() const;
  const std::vector<Handle<Toggle>>& toggles() const { return toggles_; }

 private:
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace kestrel::platform
