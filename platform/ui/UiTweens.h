#pragma once

#include <glm/glm.hpp>

#include "platform/tween/TweenHandle.h"

namespace kestrel::platform {

class CanvasGroup;
class RectTransform;

// Tweens of UI elements that reach their element through a handle, so an element destroyed
// mid-tween is simply left alone. Both are targeted at the element itself (KillTweens on it
// stops them).

// Fades the group's alpha to `alpha`.
TweenHandle FadeTo(CanvasGroup& group, float alpha, float duration);
// Slides the rectangle's anchored position to `position`.
TweenHandle AnchorPosTo(RectTransform& rect, glm::vec2 position, float duration);

}  // namespace kestrel::platform
