#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/Event.h"
#include "platform/ui/EventHandlers.h"

namespace kestrel::platform {

class RectTransform;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

// A scroll view: dragging inside the viewport moves `content`; released content keeps moving
// with `inertia` and springs back inside the viewport (Elastic) or is held there (Clamped).
// The normalised position is 0..1 on each axis (0 = left / bottom edge of the content shown).
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
 public:
  Handle<RectTransform> content;
  Handle<RectTransform> viewport;  // defaults to this object's rectangle
  bool horizontal = true;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Event<glm::vec2> onValueChanged;

  glm::vec2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {0, 0}; }

  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float x);
  void SetVerticalNormalizedPosition(float y);
  bool dragging() const { return dragging_; }

  // Scrolling by a wheel or a pinch-less scroll gesture, in canvas units.
  void Scroll(glm::vec2 delta);

  void OnBeginDrag(const PointerEventData& data) override;
  void OnDrag(const PointerEventData& data) override;
  void OnEndDrag(const PointerEventData& data) override;
  void LateUpdate() override;

 private:
  RectTransform* ViewRect() const;
  // How far the content sticks out of the viewport (0 when inside), in canvas units.
  glm::vec2 Overshoot(glm::vec2 contentPosition) const;
  void MoveContentTo(glm::vec2 anchoredPosition);

  glm::vec2 velocity_{0, 0};
  glm::vec2 dragStartContent_{0, 0};
  glm::vec2 dragStartPointer_{0, 0};
  glm::vec2 lastPosition_{0, 0};
  bool dragging_ = false;
  int dragFinger_ = -1;
};

}  // namespace kestrel::platform
