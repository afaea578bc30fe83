#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrel::platform {

namespace {

struct Registry {
  std::vector<const CanvasGroup*> groups;
  // Objects of `groups`, sorted; rebuilt after a group comes or goes (a component's object is
  // set only after its constructor, so the list is built when first asked).
  std::vector<const GameObject*> holders;
  bool stale = true;
};

Registry& Groups() {
  static Registry registry;
  return registry;
}

}  // namespace

CanvasGroup::CanvasGroup() {
  Registry& r = Groups();
  r.groups.push_back(this);
  r.stale = true;
}

CanvasGroup::~CanvasGroup() {
  Registry& r = Groups();
  r.groups.erase(std::remove(r.groups.begin(), r.groups.end(), this), r.groups.end());
  r.stale = true;
}

bool CanvasGroup::MayBeOn(const GameObject& object) {
  Registry& r = Groups();
  if (r.stale) {
    r.holders.clear();
    for (const CanvasGroup* g : r.groups) r.holders.push_back(&g->gameObject());
    std::sort(r.holders.begin(), r.holders.end());
    r.stale = false;
  }
  return std::binary_search(r.holders.begin(), r.holders.end(), &object);
}

void CanvasGroup::SetAlpha(float a) {
  alpha = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}

CanvasGroup::Effect CanvasGroup::Of(const GameObject& object) {
  Effect e;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (!MayBeOn(t->gameObject()))
      continue;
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
