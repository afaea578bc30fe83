/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rectangles.
 * Presses and drags become a 0..1 fraction of the track in SetFromPointer, pass through
 * SetNormalizedValue and end in Set, as do the public setters. Set clamps, rounds, stores, redraws
 * and then notifies, in that order, so a listener sees the new value and visuals.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

void Slider::SetMinValue(float v) {
  min_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
}

float Slider::normalizedValue() const {
  if (std::fabs(max_ - min_) < 1e-12f)
    return 0.0f;
  // Also holds for a reversed range: min 10, max 0 and value 7.5 give -2.5 / -10 = 0.25.
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t))
    return;
  Set(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::Set(float v, bool notify) {
  if (std::isnan(v))
    return;  // keep the last good value rather than poisoning every reader
  // std::clamp requires ordered bounds, and min_ may be above max_.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  float next = std::clamp(v, lo, hi);
  if (wholeNumbers_) {
    next = std::nearbyint(next);  // halves go to the even neighbour
    // Rounding can step outside fractional bounds: in 0.4..2.6, 2.6 rounds to 3 and is brought
    // back to 2, while 0.4 rounds to 0 and becomes 1.
    if (next > hi)
      next = std::floor(hi);
    if (next < lo)
      next = std::ceil(lo);
  }
  const bool changed = next != value_;
  value_ = next;
  UpdateVisuals();
  if (changed && notify)
    onValueChanged.Invoke(value_);
}

void Slider::Start() {
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis =
      (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0
                                                                                               : 1;
  if (RectTransform* fill = fillRect.Get()) {
    glm::vec2 lo = fill->anchorMin, hi = fill->anchorMax;
    // Only the slider's axis is changed. At t = 0.25 the fill spans 0..0.25, or 0.75..1 when
    // reversed.
    lo[axis] = reverse ? 1.0f - t : 0.0f;
    hi[axis] = reverse ? 1.0f : t;
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get()) {
    glm::vec2 lo = handle->anchorMin, hi = handle->anchorMax;
    lo[axis] = hi[axis] = reverse ? 1.0f - t : t;
    handle->SetAnchors(lo, hi);
  }
}

void Slider::SetFromPointer(const PointerEventData& data) {
  // The track is the rectangle the fill (or handle) moves in.
  RectTransform* track = nullptr;
  if (RectTransform* fill = fillRect.Get())
    track = fill->parentRectTransform();
  if (track == nullptr) {
    if (RectTransform* handle = handleRect.Get())
      track = handle->parentRectTransform();
  }
  if (track == nullptr)
    track = GetComponent<RectTransform>();
  if (track == nullptr)
    return;
  std::optional<glm::vec2> local = track->ScreenPointToLocalPoint(data.position);
  if (!local)
    return;
  const Rect r = track->rect();
  const int axis =
      (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0
                                                                                               : 1;
  const float length = axis == 0 ? r.width : r.height;
  if (length <= 0)
    return;
  // The rectangle's own minimum edge is subtracted first: x = 50 on a track from -100 to 100 gives
  // 0.75, or 0.25 for RightToLeft. Positions beyond the ends are clamped by SetNormalizedValue.
  float t = ((*local)[axis] - (axis == 0 ? r.x : r.y)) / length;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
    t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPress(const PointerEventData& data) {
  SetFromPointer(data);
}

void Slider::OnBeginDrag(const PointerEventData& data) {
  // A CanvasGroup can disable the slider in mid-drag, so this is checked again after the press.
  if (IsInteractable() && data.fingerId == pressedBy())
    SetFromPointer(data);
}

void Slider::OnDrag(const PointerEventData& data) {
  if (IsInteractable() && data.fingerId == pressedBy())
    SetFromPointer(data);
}

}  // namespace kestrel::platform
