/*
 * Keeps a list of toggles and, when one goes on, switches the others off through their own
 * setters. Those setters call back into the group, so allowSwitchOff is raised around each call;
 * otherwise Toggle::Set() could refuse to switch off the active one.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace kestrel::platform {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  Handle<Toggle> h(&toggle);
  if (std::find(toggles_.begin(), toggles_.end(), h) == toggles_.end())
    toggles_.push_back(h);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  Handle<Toggle> h(&toggle);
  std::erase_if(toggles_, [&](const Handle<Toggle>& t) { return t.id() == h.id(); });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Walks a copy: listeners run by SetIsOn() may register or unregister toggles, which would
  // invalidate iterators into toggles_.
  for (const Handle<Toggle>& h : std::vector<Handle<Toggle>>(toggles_)) {
    Toggle* t = h.Get();
    if (t == nullptr || t == &toggle || !t->isOn())
      continue;
    const bool allow = allowSwitchOff;
    allowSwitchOff = true;  // let the other toggle go off through its own rule
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
    allowSwitchOff = allow;
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  return ActiveToggle() != nullptr;
}

// The first toggle found on in registration order, or null; handles that no longer resolve are
// passed over.
Toggle* ToggleGroup::ActiveToggle() const {
  for (const Handle<Toggle>& h : toggles_) {
    if (Toggle* t = h.Get(); t && t->isOn())
      return t;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  const bool allow = allowSwitchOff;
  allowSwitchOff = true;
  for (const Handle<Toggle>& h : std::vector<Handle<Toggle>>(toggles_)) {
    if (Toggle* t = h.Get()) {
      if (notify)
        t->SetIsOn(false);
      else
        t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff = allow;
}

}  // namespace kestrel::platform
