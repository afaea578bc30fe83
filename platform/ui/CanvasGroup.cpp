#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrel::platform {

namespace {

constexpr uint32_t kMayHoldGroup = 1u << 1;  // bits of GameObject::lookupMarks() the UI uses

struct Registry {
  std::vector<const CanvasGroup*> groups;
  // Set when a group came: its object is marked when first asked, since a component's object is
  // set only after its constructor. Marks stay after a group goes, which "may" allows.
  bool stale = true;
};

Registry& Groups() {
  static Registry registry;
  return registry;
}

// Marks the objects of groups that came since the last look.
void MarkGroupHolders() {
  Registry& r = Groups();
  if (r.stale) {
    for (const CanvasGroup* g : r.groups) g->gameObject().AddLookupMarks(kMayHoldGroup);
    r.stale = false;
  }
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
  MarkGroupHolders();
  return (object.lookupMarks() & kMayHoldGroup) != 0;
}

void CanvasGroup::SetAlpha(float a) {
  alpha = std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
}

CanvasGroup::Effect CanvasGroup::Of(const GameObject& object) {
  Effect e;
  MarkGroupHolders();
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if ((t->gameObject().lookupMarks() & kMayHoldGroup) == 0)
      continue;
    bool stop = false;
    // In place rather than through GetComponents: controls ask every frame.
    for (const auto& c : t->gameObject().components()) {
      const CanvasGroup* g = c->IsDestroyed() ? nullptr : ComponentCast<CanvasGroup>(c.get());
      if (g == nullptr || !g->enabled())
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
