#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

glm::vec2 Canvas::screenSize() const {
  if (overrideSize_.x >= 1 && overrideSize_.y >= 1)
    return overrideSize_;
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const glm::vec2 screen = screenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
    return 1.0f;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  const float scale = std::exp2(logW + (logH - logW) * match);
  return (std::isfinite(scale) && scale > 0) ? scale : 1.0f;
}

Rect Canvas::safeArea() const {
  const float s = scaleFactor();
  Rect area = Screen::safeArea();
  if (overrideSize_.x >= 1 && overrideSize_.y >= 1)
    area = Rect{0, 0, overrideSize_.x, overrideSize_.y};
  return Rect{area.x / s, area.y / s, area.width / s, area.height / s};
}

Canvas* Canvas::RootOf(const GameObject& object) {
  Canvas* outermost = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (Canvas* c = t->gameObject().GetComponent<Canvas>())
      outermost = c;
  }
  return outermost;
}

std::vector<Canvas*> Canvas::ActiveCanvases() {
  std::vector<Canvas*> roots;
  if (!Engine::HasCurrent())
    return roots;
  for (Canvas* c : FindObjectsOfType<Canvas>()) {
    if (c->isActiveAndEnabled() && RootOf(c->gameObject()) == c)
      roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return roots;
}

RectTransform* Canvas::rectTransform() const {
  return GetComponent<RectTransform>();
}

}  // namespace kestrel::platform
