#include "platform/ui/Button.h"

namespace kestrel::platform {

void Button::OnPress(const PointerEventData& data) {
  onPress.Invoke(data.fingerId);
}

void Button::OnRelease(const PointerEventData& data) {
  onRelease.Invoke(data.fingerId);
}

void Button::OnPointerClick(const PointerEventData& data) {
  // A tap by another finger while one holds the button is not a click of its own.
  if (isPressed() && pressedBy() != data.fingerId)
    return;
  if (IsInteractable() && isActiveAndEnabled())
    onClick.Invoke();
}

void Button::Click() {
  if (IsInteractable() && isActiveAndEnabled())
    onClick.Invoke();
}

}  // namespace kestrel::platform
