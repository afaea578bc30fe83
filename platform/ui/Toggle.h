#pragma once

#include "platform/core/Handle.h"
#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace kestrel::platform {

class Graphic;
class ToggleGroup;

// An on/off control flipped by a click. `graphic` (a checkmark) is shown while on.
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Handle<Graphic> graphic;
  Handle<ToggleGroup> group;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData& data) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Set(bool on, bool notify);
  void UpdateGraphic();

  bool isOn_ = false;
};
}  // namespace kestrel::platform
