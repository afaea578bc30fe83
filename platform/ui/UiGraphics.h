#pragma once

#include <optional>
#include <type_traits>
#include <vector>

#include "platform/ui/RectFrame.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class Graphic;

// One visible element in drawing order, as the renderer and the hit test see it.
struct UiGraphicEntry {
  Graphic* graphic = nullptr;  // valid for the current frame only
  Color color;                 // with group alpha and tint applied
  std::optional<Rect> clip;    // screen pixels, from RectMask2D parents
  bool blocksRaycasts = true;  // groups above allow presses to land here
  int canvasOrder = 0;
  // Where the graphic's RectTransform lies, as it computes it (see RectFrame.h).
  detail::RectFrame frame;
};

// Every drawn graphic of every active overlay canvas, back to front: canvases by sorting order,
// then depth-first in sibling order (a parent before its children).
std::vector<UiGraphicEntry> CollectUiGraphics();
// The same into `out` (cleared first), so per-frame callers keep one buffer.
//
// The shape of each canvas tree (which objects, in what order, holding which graphics, masks,
// groups and canvases) is kept between calls and built again only after it changed (see
// GameObject::WatchStructure); flags, colours and rectangles are read afresh every call.
void CollectUiGraphics(std::vector<UiGraphicEntry>& out);

namespace detail {
// The same by a walk over every object of every canvas, as if nothing were kept.
void CollectUiGraphicsWithoutCache(std::vector<UiGraphicEntry>& out);

using UiHitVisitor = bool (*)(void* context, Graphic& graphic);
void ForEachUiHit(glm::vec2 screen, UiHitVisitor onHit, void* context);
}  // namespace detail

// Calls onHit(Graphic&) for every graphic of that list, front to back, that is a raycast target
// under groups that block raycasts and whose rectangle (inside every mask above it) holds
// `screen`, until onHit returns false. It reads the trees from the front, so a hit near the top
// costs a look at only the elements drawn over it. onHit must not change the UI.
template <class F>
void ForEachUiHit(glm::vec2 screen, F&& onHit) {
  using Fn = std::remove_reference_t<F>;
  detail::ForEachUiHit(
      screen, [](void* context, Graphic& g) -> bool { return (*static_cast<Fn*>(context))(g); },
      const_cast<void*>(static_cast<const void*>(&onHit)));
}

}  // namespace kestrel::platform
