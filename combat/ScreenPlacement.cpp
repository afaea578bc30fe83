#include "combat/ScreenPlacement.h"

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

void PlaceAtScreenPoint(platform::RectTransform& element, glm::vec2 screen) {
  const glm::vec2 anchor = (element.anchorMin + element.anchorMax) * 0.5f;
  // Markers run this every frame. With both anchors on one point the anchor span is empty and
  // the element's own placement does the same sums, working out its parent's frame once
  // instead of twice. That holds when the parent that lays it out is its direct parent.
  if (element.anchorMin == element.anchorMax && anchor == element.anchorMin &&
      element.SetPivotScreenPositionInParentRect(screen))
    return;
  if (platform::RectTransform* parent = element.parentRectTransform()) {
    const std::optional<glm::vec2> local = parent->ScreenPointToLocalPoint(screen);
    if (!local)
      return;
    const platform::Rect r = parent->rect();
    element.anchoredPosition = *local - (r.position() + r.size() * anchor);
    return;
  }
  platform::Canvas* canvas = element.canvas();
  if (canvas == nullptr) {
    element.anchoredPosition = screen;
    return;
  }
  const float scale = canvas->scaleFactor();
  element.anchoredPosition = screen / (scale > 0.0f ? scale : 1.0f) - canvas->size() * anchor;
}

void SetGraphicsVisible(platform::GameObject& object, bool visible) {
  // Runs for every marker every frame, so it walks the component list in place instead of
  // building a list; the count is taken first so components added meanwhile are left alone.
  const auto& components = object.components();
  const size_t count = components.size();
  for (size_t i = 0; i < count; ++i) {
    platform::Component* c = components[i].get();
    if (c->IsDestroyed())
      continue;
    // Graphic keeps Component's flag, so a component already in the state asked for needs
    // no look at its type: that is nearly every call.
    if (c->enabled() == visible)
      continue;
    if (auto* g = platform::ComponentCast<platform::Graphic>(c))
      g->SetEnabled(visible);
  }
}

}  // namespace kestrel
