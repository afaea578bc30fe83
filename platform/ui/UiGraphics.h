#pragma once

#include <optional>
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
void CollectUiGraphics(std::vector<UiGraphicEntry>& out);

}  // namespace kestrel::platform
