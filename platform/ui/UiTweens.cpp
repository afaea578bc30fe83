/*
 * Builds each tween from a getter and a setter that look the element up again through a captured
 * handle, so neither lambda holds a raw reference after the call returns.
 */
#include "platform/ui/UiTweens.h"

#include "platform/core/Handle.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

TweenHandle FadeTo(CanvasGroup& group, float alpha, float duration) {
  const Handle<CanvasGroup> handle(&group);
  return FadeTo(
      group.id(),
      [handle] {
        const CanvasGroup* g = handle.Get();
        // Once the group is gone this 0 reaches no element, since the setter below then writes
        // nothing.
        return g ? g->alpha : 0.0f;
      },
      [handle](float a) {
        if (CanvasGroup* g = handle.Get())
          g->SetAlpha(a);
      },
      alpha, duration);
}

TweenHandle AnchorPosTo(RectTransform& rect, glm::vec2 position, float duration) {
  const Handle<RectTransform> handle(&rect);
  // The 2D position travels as a vec3 with z at 0, and the setter drops z again.
  return Vector3To(
      rect.id(),
      [handle] {
        const RectTransform* r = handle.Get();
        return r ? glm::vec3(r->anchoredPosition, 0) : glm::vec3(0);
      },
      [handle](const glm::vec3& p) {
        if (RectTransform* r = handle.Get())
          r->anchoredPosition = glm::vec2(p);
      },
      glm::vec3(position, 0), duration);
}

}  // namespace kestrel::platform
