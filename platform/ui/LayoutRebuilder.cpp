#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {

std::vector<Component*>& TrackedComponents() {
  static std::vector<Component*> all;
  return all;
}

// Objects that hold a layout component or have one below them, sorted for binary search.
// Nothing else can change during a rebuild, so the walks skip every other branch; the order in
// which the remaining components run is the same as in a walk over the whole tree.
struct Branches {
  std::vector<const GameObject*> objects;

  bool Contains(const GameObject& go) const {
    return std::binary_search(objects.begin(), objects.end(), &go);
  }
};

// Sizes are settled children first, so a fitted list knows how tall its entries are.
void FitBottomUp(GameObject& go, const Branches* only) {
  if (!go.activeInHierarchy())
    return;
  for (Transform* child : go.transform().children()) {
    if (only == nullptr || only->Contains(child->gameObject()))
      FitBottomUp(child->gameObject(), only);
  }
  // The object's own list, not a copy: this runs over the whole canvas every frame.
  for (const auto& c : go.components()) {
    auto* f = c->IsDestroyed() ? nullptr : ComponentCast<ContentSizeFitter>(c.get());
    if (f != nullptr && f->enabled())
      f->Fit();
  }
}

// Positions are settled parents first, so a child group lays out in its final rectangle.
void LayoutTopDown(GameObject& go, const Branches* only) {
  if (!go.activeInHierarchy())
    return;
  for (const auto& c : go.components()) {
    auto* g = c->IsDestroyed() ? nullptr : ComponentCast<LayoutGroup>(c.get());
    if (g != nullptr && g->enabled())
      g->SetLayout();
  }
  for (Transform* child : go.transform().children()) {
    if (only == nullptr || only->Contains(child->gameObject()))
      LayoutTopDown(child->gameObject(), only);
  }
}

void Rebuild(GameObject& root, int passes, const Branches* only) {
  for (int i = 0; i < passes; ++i) {
    FitBottomUp(root, only);
    LayoutTopDown(root, only);
  }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  // Two passes: a text that wraps at the width its group gave it can change height, which
  // its parent group then takes into account.
  Rebuild(root.gameObject(), 2, nullptr);
}

void LayoutRebuilder::RebuildAll() {
  const std::vector<Component*>& tracked = TrackedComponents();
  if (tracked.empty())
    return;
  thread_local Branches branches;
  branches.objects.clear();
  for (const Component* c : tracked) {
    // A rebuild runs only enabled components on active objects, and none of them switches an
    // object or component on or off, so the others add branches that do nothing. In most
    // frames every tracked component sits in a hidden menu and the rebuild is skipped whole.
    if (!c->isActiveAndEnabled())
      continue;
    for (const Transform* t = &c->gameObject().transform(); t != nullptr; t = t->parent())
      branches.objects.push_back(&t->gameObject());
  }
  if (branches.objects.empty())
    return;
  std::sort(branches.objects.begin(), branches.objects.end());
  branches.objects.erase(std::unique(branches.objects.begin(), branches.objects.end()),
                         branches.objects.end());
  thread_local std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (Canvas* canvas : canvases) {
    if (branches.Contains(canvas->gameObject()))
      Rebuild(canvas->gameObject(), 1, &branches);
  }
}

void LayoutRebuilder::Track(Component* layoutComponent) {
  TrackedComponents().push_back(layoutComponent);
}

void LayoutRebuilder::Untrack(Component* layoutComponent) {
  std::vector<Component*>& all = TrackedComponents();
  all.erase(std::remove(all.begin(), all.end(), layoutComponent), all.end());
}

}  // namespace kestrel::platform
