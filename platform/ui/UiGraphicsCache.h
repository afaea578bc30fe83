#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/UiGraphics.h"

namespace kestrel::platform::detail {

// What CollectUiGraphics and ForEachUiHit keep between calls so a frame skips the work nothing
// changed:
//   - the shape of each root canvas's tree (which objects, in what order, holding which
//     graphics, masks, groups and canvases), built again only after a change was marked on it
//     (GameObject::WatchStructure); flags, colours and rectangles are read afresh every call;
//   - for the hit tests, each element's frame and its inverse, reused while the parent's frame
//     and the element's placement are the same bit for bit as when they were worked out. The
//     placement is plain fields that code anywhere may write, so a change mark could be missed
//     where a comparison cannot.
// Both must give what the walk over every object gives (CollectUiGraphicsWithoutCache), bit for
// bit; tests/platform/ui checks the two against each other.
class UiGraphicsCache {
 public:
  static void Collect(std::vector<UiGraphicEntry>& out);
  static void ForEachHit(glm::vec2 screen, UiHitVisitor onHit, void* context);
};

}  // namespace kestrel::platform::detail
