/*
 * Moves a content rectangle under a viewport in response to drags, scroll steps, normalised
 * positions and leftover velocity. These paths work out a wanted anchored position, usually with
 * the help of Overshoot, and hand it to MoveContentTo, which commits the move and raises
 * onValueChanged. A drag belongs to one finger from OnBeginDrag to OnEndDrag, and LateUpdate
 * samples its speed into velocity_ meanwhile. After release, LateUpdate spends that velocity on
 * gliding or springing back.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/base/MathUtil.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {

// Content bounds in the viewport's local space.
std::optional<Rect> ContentBoundsIn(const RectTransform& view, const RectTransform& content) {
  // Corners pass through screen space, so the result is the axis-aligned box around the content
  // even when it is scaled or rotated relative to the view.
  glm::vec2 lo(1e30f), hi(-1e30f);
  for (const glm::vec2& corner : content.GetScreenCorners()) {
    std::optional<glm::vec2> local = view.ScreenPointToLocalPoint(corner);
    if (!local)
      return std::nullopt;
    lo = glm::min(lo, *local);
    hi = glm::max(hi, *local);
  }
  return RectFromMinMax(lo, hi);
}

// Turns the distance pulled past an edge into the distance shown, keeping the sign. It levels off
// towards viewSize: 100 units over in a 400 unit view gives (1 - 1 / 1.1375) * 400, about 48.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0)
    return 0;
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
  if (RectTransform* v = viewport.Get())
    return v;
  return GetComponent<RectTransform>();
}

// The result is a correction to add to contentPosition, so it points back into the view: oversized
// content whose left edge sits 30 inside the view gives -30. Locked axes and failed projections
// give 0.
glm::vec2 ScrollRect::Overshoot(glm::vec2 contentPosition) const {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (view == nullptr || c == nullptr)
    return {0, 0};
  const glm::vec2 saved = c->anchoredPosition;
  // Bounds are measured on the live transform, so the trial position is written and then restored,
  // without raising onValueChanged.
  c->anchoredPosition = contentPosition;
  std::optional<Rect> bounds = ContentBoundsIn(*view, *c);
  c->anchoredPosition = saved;
  if (!bounds)
    return {0, 0};
  const Rect v = view->rect();
  glm::vec2 correction{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float cmin = axis == 0 ? bounds->xMin() : bounds->yMin();
    const float cmax = axis == 0 ? bounds->xMax() : bounds->yMax();
    const float vmin = axis == 0 ? v.xMin() : v.yMin();
    const float vmax = axis == 0 ? v.xMax() : v.yMax();
    if (cmax - cmin <= vmax - vmin) {
      // Content smaller than the view rests against the start: left, or top for lists.
      correction[axis] = axis == 0 ? vmin - cmin : vmax - cmax;
    } else if (cmin > vmin) {
      correction[axis] = vmin - cmin;
    } else if (cmax < vmax) {
      correction[axis] = vmax - cmax;
    }
  }
  if (!horizontal)
    correction.x = 0;
  if (!vertical)
    correction.y = 0;
  return correction;
}

void ScrollRect::MoveContentTo(glm::vec2 p) {
  RectTransform* c = content.Get();
  if (c == nullptr)
    return;
  if (!horizontal)
    p.x = c->anchoredPosition.x;
  if (!vertical)
    p.y = c->anchoredPosition.y;
  if (p == c->anchoredPosition)
    return;
  c->anchoredPosition = p;
  onValueChanged.Invoke(normalizedPosition());
}

glm::vec2 ScrollRect::normalizedPosition() const {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (view == nullptr || c == nullptr)
    return {0, 0};
  std::optional<Rect> b = ContentBoundsIn(*view, *c);
  if (!b)
    return {0, 0};
  const Rect v = view->rect();
  glm::vec2 n{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = b->size()[axis] - v.size()[axis];
    if (hidden <= 0)
      continue;
    // With 1000 units of content in a 400 unit view, 600 are hidden; content starting 150 before
    // the view gives 150 / 600 = 0.25. The result is not clamped, so stretched content can read
    // below 0 or above 1.
    n[axis] = (v.position()[axis] - b->position()[axis]) / hidden;
  }
  return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 target) {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (view == nullptr || c == nullptr)
    return;
  std::optional<Rect> b = ContentBoundsIn(*view, *c);
  if (!b)
    return;
  const Rect v = view->rect();
  glm::vec2 p = c->anchoredPosition;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = b->size()[axis] - v.size()[axis];
    // std::clamp passes NaN through, so a NaN target has to be skipped here; its axis stays put.
    if (hidden <= 0 || std::isnan(target[axis]))
      continue;
    const float wantMin = v.position()[axis] - std::clamp(target[axis], 0.0f, 1.0f) * hidden;
    p[axis] += wantMin - b->position()[axis];
  }
  // Leftover velocity would carry the content away from the requested place in the next
  // LateUpdate.
  velocity_ = {0, 0};
  MoveContentTo(p);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
  SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
  SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::Scroll(glm::vec2 delta) {
  RectTransform* c = content.Get();
  if (c == nullptr)
    return;
  glm::vec2 p = c->anchoredPosition + delta * scrollSensitivity;
  // Only Clamped is corrected at once. Elastic content may pass the edge here and is pulled back
  // by LateUpdate.
  if (movementType == ScrollMovementType::Clamped)
    p += Overshoot(p);
  MoveContentTo(p);
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
  RectTransform* view = ViewRect();
  RectTransform* c = content.Get();
  if (view == nullptr || c == nullptr || dragging_)
    return;
  std::optional<glm::vec2> local = view->ScreenPointToLocalPoint(data.position);
  if (!local)
    return;
  dragging_ = true;
  dragFinger_ = data.fingerId;
  dragStartPointer_ = *local;
  dragStartContent_ = c->anchoredPosition;
  lastPosition_ = c->anchoredPosition;
  velocity_ = {0, 0};
}

void ScrollRect::OnDrag(const PointerEventData& data) {
  if (!dragging_ || data.fingerId != dragFinger_)
    return;
  RectTransform* view = ViewRect();
  if (view == nullptr)
    return;
  std::optional<glm::vec2> local = view->ScreenPointToLocalPoint(data.position);
  if (!local)
    return;
  // Measured from the start of the drag, not the last event, so the resistance below applies once
  // to the raw finger distance instead of compounding.
  glm::vec2 p = dragStartContent_ + (*local - dragStartPointer_);
  const glm::vec2 o = Overshoot(p);
  if (movementType == ScrollMovementType::Clamped) {
    p += o;
  } else if (movementType == ScrollMovementType::Elastic) {
    const glm::vec2 viewSize = view->rect().size();
    // p + o lies on the edge, and subtracting the damped distance puts the content back out on the
    // side it was pulled to.
    for (int axis = 0; axis < 2; ++axis) {
      if (o[axis] != 0)
        p[axis] = p[axis] + o[axis] - RubberDelta(o[axis], viewSize[axis]);
    }
  }
  MoveContentTo(p);
}

void ScrollRect::OnEndDrag(const PointerEventData& data) {
  if (data.fingerId == dragFinger_) {
    dragging_ = false;
    dragFinger_ = -1;
  }
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (c == nullptr)
    return;
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0)
    return;
  if (dragging_) {
    if (inertia) {
      const glm::vec2 frameVelocity = (c->anchoredPosition - lastPosition_) / dt;
      // At 60 frames a second the newest speed gets a weight of about a sixth, which evens out
      // jittery input; from 0.1 s per frame it replaces the old one.
      velocity_ += (frameVelocity - velocity_) * std::min(1.0f, dt * 10.0f);
    }
    lastPosition_ = c->anchoredPosition;
    return;
  }
  glm::vec2 p = c->anchoredPosition;
  const glm::vec2 o = Overshoot(p);
  for (int axis = 0; axis < 2; ++axis) {
    if (movementType == ScrollMovementType::Elastic && o[axis] != 0) {
      float v = velocity_[axis];
      const float target = p[axis] + o[axis];
      p[axis] = SmoothDamp(p[axis], target, v, std::max(elasticity, 1e-4f), 1e30f, dt);
      if (std::fabs(p[axis] - target) < 0.01f) {
        p[axis] = target;
        v = 0;
      }
      velocity_[axis] = v;
    } else if (inertia) {
      // Raising the rate to dt makes the slowdown independent of frame rate: 0.135 keeps 13.5% of
      // the speed after one second.
      velocity_[axis] *= std::pow(decelerationRate, dt);
      if (std::fabs(velocity_[axis]) < 1)
        velocity_[axis] = 0;
      p[axis] += velocity_[axis] * dt;
    } else {
      velocity_[axis] = 0;
    }
  }
  if (movementType == ScrollMovementType::Clamped) {
    const glm::vec2 again = Overshoot(p);
    p += again;
    if (again.x != 0)
      velocity_.x = 0;
    if (again.y != 0)
      velocity_.y = 0;
  }
  lastPosition_ = p;
  MoveContentTo(p);
}

}  // namespace kestrel::platform
