/*
 * Works out a graphic's final colour and whether it counts as drawn. Rectangle, groups and canvas
 * are looked up on each call and nothing is stored here, so callers in tight loops pay for every
 * lookup.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

Color Graphic::EffectiveColor() const {
  Color c = color * tint_;
  c.a *= CanvasGroup::Of(gameObject()).alpha;
  return c;
}

RectTransform* Graphic::rectTransform() const {
  return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
  return Canvas::RootOf(gameObject());
}

bool Graphic::IsDrawn() const {
  if (!isActiveAndEnabled() || rectTransform() == nullptr)
    return false;
  const Canvas* c = canvas();
  return c != nullptr && c->isActiveAndEnabled() &&
         c->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
}

}  // namespace kestrel::platform
