#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>

namespace kestrel::platform {

void CanvasGroup::SetAlpha(float a) {
  alpha = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}

CanvasGroup::Effect CanvasGroup::Of(const GameObject& object) {
  Effect e;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
      if (!g->enabled())
        continue;
      e.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      e.interactable = e.interactable && g->interactable;
      e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop)
      break;
  }
  return e;
}

}  // namespace kestrel::platform
