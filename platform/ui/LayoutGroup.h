#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class RectTransform;

// The sizes of one element as a layout group sees them (axis 0 = x, 1 = y).
struct LayoutSizes {
  float min[2] = {0, 0};
  float preferred[2] = {0, 0};
  float flexible[2] = {0, 0};
};

// Base of the layout groups: arranges the active children that take part in layout (no
// LayoutElement with ignoreLayout) inside the padded rectangle. Layout runs when
// LayoutRebuilder rebuilds (every frame before drawing and hit testing, or on demand).
class LayoutGroup : public Component {
 public:
  LayoutGroup();
  ~LayoutGroup() override;
  LayoutGroup(const LayoutGroup&) = delete;
  LayoutGroup& operator=(const LayoutGroup&) = delete;

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Arranges the children now.
  virtual void SetLayout() = 0;
  // What this group needs to show its children (for nested groups and content size fitters).
  virtual LayoutSizes CalculateSizes() const = 0;

  // The children taking part in layout, in sibling order.
  std::vector<RectTransform*> LayoutChildren() const;
  // Sizes of any element: LayoutElement overrides, a nested group's needs, a text's preferred
  // size, else its current rectangle.
  static LayoutSizes SizesOf(const RectTransform& element);
  // The same when the caller knows the element's rectangle size already.
  static LayoutSizes SizesOf(const RectTransform& element, glm::vec2 ownSize);

 protected:
  // Places `child` with its top-left corner at (x, y) measured from this rectangle's top-left
  // corner (y downwards), at size `size`; the child's anchors become top-left.
  void PlaceChild(RectTransform& child, float x, float y, glm::vec2 size) const;
  RectTransform* ownRect() const;
};

}  // namespace kestrel::platform
