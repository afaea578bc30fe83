/*
 * Builds one draw list per world-space canvas. CollectWorldCanvasGraphics works out the root
 * rectangle and world matrix, then Visit walks the objects depth first, passing frames and group
 * state down, so a parent's graphics precede its children's.
 */
#include "platform/desktop/WorldCanvasGraphics.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectFrame.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGroupState.h"

namespace kestrel::platform {

namespace {

void Visit(GameObject& go, detail::UiGroupState state, const detail::RectFrame& frame, bool root,
           std::vector<UiGraphicEntry>& out) {
  if (!go.activeSelf() || go.IsDestroyed())
    return;
  // Only nested canvases are tested here; a disabled one hides its whole subtree.
  if (!root && Canvas::MayBeOn(go)) {
    if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled())
      return;
  }
  // `state` is this call's own copy, so a group affects this object and its descendants but not
  // its siblings.
  if (CanvasGroup::MayBeOn(go)) {
    for (const auto& c : go.components())
      detail::ApplyUiGroup(ComponentCast<CanvasGroup>(c.get()), state);
  }
  const RectTransform* rt = go.GetComponent<RectTransform>();
  // The root's frame is already its own; an object without a RectTransform hands its parent's
  // frame on to its children.
  const detail::RectFrame own = root || rt == nullptr ? frame : detail::ChildFrame(frame, *rt);
  if (rt != nullptr) {
    for (const auto& c : go.components()) {
      if (c->IsDestroyed())
        continue;
      if (auto* graphic = ComponentCast<Graphic>(c.get()); graphic && graphic->enabled())
        out.push_back(detail::MakeUiGraphicEntry(*graphic, state, 0, own));
    }
  }
  for (Transform* child : go.transform().children())
    Visit(child->gameObject(), state, own, false, out);
}

}  // namespace

void CollectWorldCanvasGraphics(std::vector<WorldCanvasGraphics>& out) {
  out.clear();
  std::vector<Canvas*> canvases;
  Canvas::ActiveCanvases(canvases);
  for (Canvas* canvas : canvases) {
    if (canvas->renderMode != CanvasRenderMode::WorldSpace)
      continue;
    GameObject& root = canvas->gameObject();
    detail::RectFrame frame;
    if (const RectTransform* rt = root.GetComponent<RectTransform>()) {
      const glm::vec2 size = rt->sizeDelta;
      // Puts the origin at the pivot: size 200x100 with pivot (0.5, 0.5) gives a rectangle
      // starting at (-100, -50).
      frame.rect = Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    } else {
      frame.rect = Rect{-50, -50, 100, 100};
    }
    WorldCanvasGraphics c;
    c.toWorld = root.transform().localToWorldMatrix();
    Visit(root, detail::UiGroupState{}, frame, true, c.entries);
    if (!c.entries.empty())
      out.push_back(std::move(c));
  }
}

}  // namespace kestrel::platform
