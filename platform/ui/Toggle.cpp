/*
 * Keeps an on/off state and passes each change to the checkmark, then the group, then the
 * listeners. Clicks and both public setters go through Set(), which leaves early when nothing
 * would change.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"
#include "platform/ui/ToggleGroup.h"

namespace kestrel::platform {

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group.Get();
  if (g != nullptr) {
    g->RegisterToggle(*this);
    // The group keeps one toggle on unless it may be switched off.
    if (!on && isOn_ && !g->allowSwitchOff && g->ActiveToggle() == this)
      return;
  }
  if (on == isOn_)
    return;
  isOn_ = on;
  UpdateGraphic();
  // The others go off first, so their listeners hear false before this toggle's hear true.
  if (g != nullptr && on)
    g->NotifyToggleOn(*this, notify);
  if (notify)
    onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
  if (IsInteractable() && isActiveAndEnabled())
    SetIsOn(!isOn_);
}

void Toggle::Start() {
  if (ToggleGroup* g = group.Get()) {
    g->RegisterToggle(*this);
    // A toggle switched on while its group was still null has told no group, so it does so here,
    // silently.
    if (isOn_)
      g->NotifyToggleOn(*this, false);
  }
  UpdateGraphic();
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group.Get())
    g->UnregisterToggle(*this);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get())
    g->SetEnabled(isOn_);
}

}  // namespace kestrel::platform
