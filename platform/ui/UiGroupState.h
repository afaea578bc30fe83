#pragma once

#include <algorithm>
#include <optional>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectFrame.h"
#include "platform/ui/UiGraphics.h"

namespace kestrel::platform::detail {

// What the canvas groups above an element do to it, carried down both walks over a canvas
// tree (the one over every object and the one over the kept shape; see UiGraphicsCache.h), so
// the two agree bit for bit. Inline: both walks call these once per element every frame.
struct UiGroupState {
  float alpha = 1.0f;
  bool blocks = true;
  std::optional<Rect> clip;  // screen pixels, from RectMask2D parents
};

// What one canvas group on an object does to the alpha and raycast blocking below it.
inline void ApplyUiGroup(const CanvasGroup* g, UiGroupState& state) {
  if (g == nullptr || g->IsDestroyed() || !g->enabled())
    return;
  if (g->ignoreParentGroups) {
    state.alpha = 1.0f;
    state.blocks = true;
  }
  state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
  state.blocks = state.blocks && g->blocksRaycasts;
}

inline UiGraphicEntry MakeUiGraphicEntry(Graphic& graphic, const UiGroupState& state, int order,
                                         const RectFrame& frame) {
  UiGraphicEntry e;
  e.graphic = &graphic;
  e.color = graphic.color * graphic.tint();
  e.color.a *= state.alpha;
  e.clip = state.clip;
  e.blocksRaycasts = state.blocks;
  e.canvasOrder = order;
  e.frame = frame;
  return e;
}

inline Rect IntersectRects(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.position(), b.position());
  const glm::vec2 hi =
      glm::max(lo, glm::min(glm::vec2(a.xMax(), a.yMax()), glm::vec2(b.xMax(), b.yMax())));
  return RectFromMinMax(lo, hi);
}

}  // namespace kestrel::platform::detail
