#pragma once

#include "platform/ui/Event.h"
#include "platform/ui/Selectable.h"

namespace kestrel::platform {

// A pressable control. `onPress` and `onRelease` carry the finger id (hold-to-fire buttons use
// them); `onClick` fires when a press is released over the button without a drag.
class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  Event<int> onPress;
  Event<int> onRelease;

  void OnPointerClick(const PointerEventData& data) override;
  // A click from code or a bound key; ignored when not interactable, like a real press.
  void Click();

 protected:
  void OnPress(const PointerEventData& data) override;
  void OnRelease(const PointerEventData& data) override;
};

}  // namespace kestrel::platform
