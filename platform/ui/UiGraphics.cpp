#include "platform/ui/UiGraphics.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {

struct GroupState {
  float alpha = 1.0f;
  bool blocks = true;
  std::optional<Rect> clip;
};

Rect Intersect(const Rect& a, const Rect& b) {
  const glm::vec2 lo = glm::max(a.position(), b.position());
  const glm::vec2 hi =
      glm::max(lo, glm::min(glm::vec2(a.xMax(), a.yMax()), glm::vec2(b.xMax(), b.yMax())));
  return RectFromMinMax(lo, hi);
}

// `frame` is the frame of the nearest RectTransform above `go` (or the canvas area); the walk
// carries it down so each element's frame costs one step instead of a climb to the canvas.
// The root canvas passes its own frame in `rootFrame`: its rectangle is the screen.
void Visit(GameObject& go, GroupState state, int order, const detail::RectFrame& frame,
           std::vector<UiGraphicEntry>& out, const detail::RectFrame* rootFrame = nullptr) {
  // The walk only descends from active objects, so this object's own flag decides.
  if (!go.activeSelf() || go.IsDestroyed())
    return;
  if (Canvas::MayBeOn(go)) {
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled())
      return;
  }
  // Most objects hold no group; their components need not be looked through for one.
  if (CanvasGroup::MayBeOn(go)) {
    for (const auto& c : go.components()) {
      auto* g = ComponentCast<CanvasGroup>(c.get());
      if (g == nullptr || g->IsDestroyed() || !g->enabled())
        continue;
      if (g->ignoreParentGroups) {
        state.alpha = 1.0f;
        state.blocks = true;
      }
      state.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
      state.blocks = state.blocks && g->blocksRaycasts;
    }
  }
  const RectTransform* rt = go.GetComponent<RectTransform>();
  const detail::RectFrame own = rootFrame != nullptr ? *rootFrame
                                : rt != nullptr      ? detail::ChildFrame(frame, *rt)
                                                     : frame;
  // One pass over the components finds the graphics and the first mask.
  const RectMask2D* mask = nullptr;
  for (const auto& c : go.components()) {
    if (c->IsDestroyed())
      continue;
    auto* graphic = ComponentCast<Graphic>(c.get());
    if (graphic == nullptr) {
      if (mask == nullptr)
        mask = ComponentCast<RectMask2D>(c.get());
      continue;
    }
    if (!graphic->enabled() || rt == nullptr)
      continue;
    UiGraphicEntry e;
    e.graphic = graphic;
    e.color = graphic->color * graphic->tint();
    e.color.a *= state.alpha;
    e.clip = state.clip;
    e.blocksRaycasts = state.blocks;
    e.canvasOrder = order;
    e.frame = own;
    out.push_back(e);
  }
  if (mask != nullptr && mask->enabled() && rt != nullptr) {
    const Rect r = detail::ScreenBounds(own);
    state.clip = state.clip ? Intersect(*state.clip, r) : r;
  }
  for (Transform* child : go.transform().children())
    Visit(child->gameObject(), state, order, own, out);
}

}  // namespace

std::vector<UiGraphicEntry> CollectUiGraphics() {
  std::vector<UiGraphicEntry> out;
  CollectUiGraphics(out);
  return out;
}

void CollectUiGraphics(std::vector<UiGraphicEntry>& out) {
  out.clear();
  thread_local std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay)
      continue;
    GameObject& root = canvas->gameObject();
    const detail::RectFrame area = detail::CanvasAreaFrame(*canvas);
    const RectTransform* rt = root.GetComponent<RectTransform>();
    const detail::RectFrame own = rt != nullptr ? detail::CanvasOwnFrame(*rt, *canvas) : area;
    Visit(root, GroupState{}, canvas->sortingOrder, area, out, &own);
  }
}

}  // namespace kestrel::platform
