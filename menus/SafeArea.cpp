/*
 * Turns the screen's safe area from pixels into anchor fractions of the screen size and sets them
 * on the rectangle, on waking and on each later call to Refresh().
 */
#include "menus/SafeArea.h"

#include "platform/camera/Screen.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

void SafeArea::Awake() {
  if (rectTransform.IsGone())
    rectTransform = platform::Handle<platform::RectTransform>(
        gameObject().GetComponent<platform::RectTransform>());
  Refresh();
}

void SafeArea::Refresh() {
  const platform::Rect area = platform::Screen::safeArea();
  platform::RectTransform* rect = rectTransform.Get();
  const float w = static_cast<float>(platform::Screen::width());
  const float h = static_cast<float>(platform::Screen::height());
  if (rect == nullptr || w <= 0.0f || h <= 0.0f)
    return;
  if (area.x == lastSafeArea.x && area.y == lastSafeArea.y && area.width == lastSafeArea.width &&
      area.height == lastSafeArea.height)
    return;
  lastSafeArea = area;
  // On a screen 2000 wide, a safe area with x 100 and width 1800 gives horizontal anchors 0.05 and
  // 0.95.
  rect->SetAnchors({area.x / w, area.y / h},
                   {(area.x + area.width) / w, (area.y + area.height) / h});
}

}  // namespace kestrel
