/*
 * Resizes a rectangle to the minimum or preferred size its layout reports, and registers with
 * LayoutRebuilder from construction to destruction.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

ContentSizeFitter::ContentSizeFitter() {
  LayoutRebuilder::Track(this);
}

ContentSizeFitter::~ContentSizeFitter() {
  LayoutRebuilder::Untrack(this);
}

void ContentSizeFitter::Fit() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (rt == nullptr ||
      (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained))
    return;
  const LayoutSizes s = LayoutGroup::SizesOf(*rt);
  // Starts from the current size so an Unconstrained axis keeps it: 300x50 with preferred 120x80
  // and only verticalFit at PreferredSize becomes 300x80.
  glm::vec2 size = rt->rect().size();
  const FitMode modes[2] = {horizontalFit, verticalFit};
  for (int a = 0; a < 2; ++a) {
    if (modes[a] == FitMode::MinSize)
      size[a] = s.min[a];
    else if (modes[a] == FitMode::PreferredSize)
      size[a] = s.preferred[a];
  }
  rt->SetSize(size);
}

}  // namespace kestrel::platform
