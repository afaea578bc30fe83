#include "platform/ui/UiGraphics.h"

#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphicsCache.h"
#include "platform/ui/UiGroupState.h"

namespace kestrel::platform {

std::vector<UiGraphicEntry> CollectUiGraphics() {
  std::vector<UiGraphicEntry> out;
  CollectUiGraphics(out);
  return out;
}

void CollectUiGraphics(std::vector<UiGraphicEntry>& out) {
  detail::UiGraphicsCache::Collect(out);
}

namespace detail {

void ForEachUiHit(glm::vec2 screen, UiHitVisitor onHit, void* context) {
  UiGraphicsCache::ForEachHit(screen, onHit, context);
}

// ---- the walk over every object, which the kept shape must match ------------------------

namespace {

// `frame` is the frame of the nearest RectTransform above `go` (or the canvas area); the walk
// carries it down so each element's frame costs one step instead of a climb to the canvas.
// The root canvas passes its own frame in `rootFrame`: its rectangle is the screen.
void Visit(GameObject& go, UiGroupState state, int order, const RectFrame& frame,
           std::vector<UiGraphicEntry>& out, const RectFrame* rootFrame = nullptr) {
  // The walk only descends from active objects, so this object's own flag decides.
  if (!go.activeSelf() || go.IsDestroyed())
    return;
  if (Canvas::MayBeOn(go)) {
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled())
      return;
  }
  // Most objects hold no group; their components need not be looked through for one.
  if (CanvasGroup::MayBeOn(go)) {
    for (const auto& c : go.components()) ApplyUiGroup(ComponentCast<CanvasGroup>(c.get()), state);
  }
  const RectTransform* rt = go.GetComponent<RectTransform>();
  const RectFrame own = rootFrame != nullptr ? *rootFrame
                        : rt != nullptr      ? ChildFrame(frame, *rt)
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
    out.push_back(MakeUiGraphicEntry(*graphic, state, order, own));
  }
  if (mask != nullptr && mask->enabled() && rt != nullptr) {
    const Rect r = ScreenBounds(own);
    state.clip = state.clip ? IntersectRects(*state.clip, r) : r;
  }
  for (Transform* child : go.transform().children())
    Visit(child->gameObject(), state, order, own, out);
}

}  // namespace

void CollectUiGraphicsWithoutCache(std::vector<UiGraphicEntry>& out) {
  out.clear();
  const std::vector<Canvas*> canvases = Canvas::ActiveCanvases();
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != CanvasRenderMode::ScreenSpaceOverlay)
      continue;
    GameObject& root = canvas->gameObject();
    const RectFrame area = CanvasAreaFrame(*canvas);
    const RectTransform* rt = root.GetComponent<RectTransform>();
    const RectFrame own = rt != nullptr ? CanvasOwnFrame(*rt, *canvas) : area;
    Visit(root, UiGroupState{}, canvas->sortingOrder, area, out, &own);
  }
}

}  // namespace detail

}  // namespace kestrel::platform
