#include "platform/ui/LayoutRebuilder.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {

// Sizes are settled children first, so a fitted list knows how tall its entries are.
void FitBottomUp(GameObject& go) {
  if (!go.activeInHierarchy())
    return;
  for (Transform* child : go.transform().children()) FitBottomUp(child->gameObject());
  for (ContentSizeFitter* f : go.GetComponents<ContentSizeFitter>()) {
    if (f->enabled())
      f->Fit();
  }
}

// Positions are settled parents first, so a child group lays out in its final rectangle.
void LayoutTopDown(GameObject& go) {
  if (!go.activeInHierarchy())
    return;
  for (LayoutGroup* g : go.GetComponents<LayoutGroup>()) {
    if (g->enabled())
      g->SetLayout();
  }
  for (Transform* child : go.transform().children()) LayoutTopDown(child->gameObject());
}

void Rebuild(GameObject& root, int passes) {
  for (int i = 0; i < passes; ++i) {
    FitBottomUp(root);
    LayoutTopDown(root);
  }
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  // Two passes: a text that wraps at the width its group gave it can change height, which
  // its parent group then takes into account.
  Rebuild(root.gameObject(), 2);
}

void LayoutRebuilder::RebuildAll() {
  for (Canvas* canvas : Canvas::ActiveCanvases()) Rebuild(canvas->gameObject(), 1);
}

}  // namespace kestrel::platform
