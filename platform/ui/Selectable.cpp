/*
 * Turns pointer events into a press owned by one finger and a hover flag, and derives the
 * control's state from these and the interactable checks whenever it is asked. Update polls that
 * state and fades the target graphic's tint towards the matching colour. A press ends by pointer
 * up, by SetInteractable(false) or by OnDisable, and each path clears pressedBy_ before calling
 * OnRelease.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace kestrel::platform {

void Selectable::Awake() {
  if (!targetGraphic.Get())
    targetGraphic = GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  if (!value && pressedBy_ >= 0) {
    // Drop the press so the control does not come back pressed; the release still tells a
    // hold-to-fire listener to stop.
    PointerEventData data;
    data.fingerId = pressedBy_;
    pressedBy_ = -1;
    // The flag is already false and the press cleared, so the hook sees a control that is neither
    // interactable nor pressed; only fingerId is filled in.
    OnRelease(data);
  }
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::Of(gameObject()).interactable;
}

SelectionState Selectable::currentSelectionState() const {
  // Checked first, so a control disabled by a CanvasGroup while held shows as Disabled although
  // pressedBy_ is still set.
  if (!IsInteractable())
    return SelectionState::Disabled;
  if (pressedBy_ >= 0)
    return SelectionState::Pressed;
  if (hovered_)
    return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerDown(const PointerEventData& data) {
  if (!IsInteractable() || pressedBy_ >= 0)
    return;
  pressedBy_ = data.fingerId;
  OnPress(data);
}

void Selectable::OnPointerUp(const PointerEventData& data) {
  if (data.fingerId != pressedBy_)
    return;
  pressedBy_ = -1;
  OnRelease(data);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
}

void Selectable::OnDisable() {
  hovered_ = false;
  if (pressedBy_ >= 0) {
    // A control hidden while held gets its release, so nothing keeps acting on a stale press.
    PointerEventData data;
    data.fingerId = pressedBy_;
    pressedBy_ = -1;
    OnRelease(data);
  }
  if (Graphic* g = ResolveTarget())
    g->SetTint(Colors::White);
  // Makes the first Update after re-enabling jump to the state's colour instead of fading from an
  // old tint.
  tintInitialised_ = false;
}

Graphic* Selectable::ResolveTarget() const {
  return targetGraphic.Get();
}

void Selectable::Update() {
  if (transition != SelectionTransition::ColorTint)
    return;
  Graphic* g = ResolveTarget();
  if (g == nullptr)
    return;
  Color want;
  switch (currentSelectionState()) {
    case SelectionState::Normal:
      want = colors.normalColor;
      break;
    case SelectionState::Highlighted:
      want = colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      want = colors.pressedColor;
      break;
    case SelectionState::Selected:
      want = colors.selectedColor;
      break;
    case SelectionState::Disabled:
      want = colors.disabledColor;
      break;
  }
  want *= colors.colorMultiplier;
  want = glm::clamp(want, Color(0.0f), Color(1.0f));
  if (!tintInitialised_ || colors.fadeDuration <= 0) {
    currentTint_ = want;
    tintInitialised_ = true;
  } else {
    // Each frame closes a share of the remaining gap, so the fade slows as it nears its goal: 0.02
    // s frames with a 0.1 s duration close a fifth each time.
    const float t = std::clamp(Time::unscaledDeltaTime() / colors.fadeDuration, 0.0f, 1.0f);
    currentTint_ += (want - currentTint_) * t;
  }
  g->SetTint(currentTint_);
}

}  // namespace kestrel::platform
