/*
 * Lays children out in one line along x or y, as vertical_ says, and treats the other axis as the
 * cross axis. CalculateSizes sums the children's needs along the line and takes the largest across
 * it, which a parent group can read. SetLayout measures the children, shares out the room inside
 * the padding and places them one after another. In both, a controlled axis uses the child's
 * layout sizes and an uncontrolled one its current rectangle.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

namespace {

// Fraction (0 start .. 1 end) of the child alignment along x (left to right) or y (top down).
float AlignAlong(TextAnchor a, int axis) {
  // The y fraction is turned around because placement measures downwards from the top edge.
  const glm::vec2 f = AnchorFraction(a);
  return axis == 0 ? f.x : 1.0f - f.y;
}

}  // namespace

LayoutSizes HorizontalOrVerticalLayoutGroup::CalculateSizes() const {
  const int axis = vertical_ ? 1 : 0;
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const float pad[2] = {padding.horizontal(), padding.vertical()};
  LayoutSizes total;
  const std::vector<RectTransform*> children = LayoutChildren();
  for (int a = 0; a < 2; ++a) {
    float minSum = 0, prefSum = 0, flexSum = 0;
    for (const RectTransform* child : children) {
      const LayoutSizes s = SizesOf(*child);
      const float own = child->rect().size()[a];
      const float mn = control[a] ? s.min[a] : own;
      const float pf = control[a] ? s.preferred[a] : own;
      // Forced expansion raises the weight to at least 1, so a child without a flexible size still
      // takes a share, while one with a larger weight keeps its larger share.
      const float fx = expand[a] ? std::max(s.flexible[a], 1.0f) : s.flexible[a];
      if (a == axis) {
        minSum += mn;
        prefSum += pf;
        flexSum += fx;
      } else {
        minSum = std::max(minSum, mn);
        prefSum = std::max(prefSum, pf);
        flexSum = std::max(flexSum, fx);
      }
    }
    // Gaps lie only between children: 3 children with spacing 10 add 20. The test also keeps the
    // unsigned size() - 1 from wrapping when there are none.
    if (a == axis && children.size() > 1) {
      minSum += spacing * static_cast<float>(children.size() - 1);
      prefSum += spacing * static_cast<float>(children.size() - 1);
    }
    total.min[a] = minSum + pad[a];
    total.preferred[a] = prefSum + pad[a];
    total.flexible[a] = flexSum;
  }
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  RectTransform* self = ownRect();
  if (self == nullptr)
    return;
  std::vector<RectTransform*> children = LayoutChildren();
  if (reverseArrangement)
    std::reverse(children.begin(), children.end());
  if (children.empty())
    return;
  const int axis = vertical_ ? 1 : 0;
  const int cross = 1 - axis;
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const Rect selfRect = self->rect();
  const glm::vec2 size = selfRect.size();
  const float inner[2] = {size.x - padding.horizontal(), size.y - padding.vertical()};
  // Every child is laid out in this rectangle. Under a canvas that is all a child's rectangle
  // depends on (its root canvas is this one's), so each is worked out without its own climb.
  const bool underACanvas = Canvas::RootOf(self->gameObject()) != nullptr;
  const float start[2] = {padding.left, padding.top};

  struct Item {
    RectTransform* rt;
    LayoutSizes sizes;
    float along = 0;  // size along the axis
    float slot = 0;   // room along the axis (>= along when expanded)
    float across = 0;
  };
  std::vector<Item> items;
  float minSum = 0, prefSum = 0, flexSum = 0;
  for (RectTransform* child : children) {
    const glm::vec2 own =
        underACanvas ? child->RectInParentRect(selfRect).size() : child->rect().size();
    Item it{child, SizesOf(*child, own)};
    const float mn = control[axis] ? it.sizes.min[axis] : own[axis];
    const float pf = control[axis] ? it.sizes.preferred[axis] : own[axis];
    const float fx =
        expand[axis] ? std::max(it.sizes.flexible[axis], 1.0f) : it.sizes.flexible[axis];
    // The resolved values are written back for the sharing loop below. An uncontrolled child has
    // min equal to preferred here, so it never shrinks.
    it.sizes.min[axis] = mn;
    it.sizes.preferred[axis] = pf;
    it.sizes.flexible[axis] = fx;
    minSum += mn;
    prefSum += pf;
    flexSum += fx;
    // Across the axis: fill the room when flexible, else the preferred size (when controlled).
    if (control[cross]) {
      const float fxc =
          expand[cross] ? std::max(it.sizes.flexible[cross], 1.0f) : it.sizes.flexible[cross];
      // With 200 of inner room, a flexible child gets 200, one that prefers 80 gets 80, and one
      // with a minimum of 250 gets 250 and overflows.
      const float most = fxc > 0 ? inner[cross] : it.sizes.preferred[cross];
      it.across = std::max(it.sizes.min[cross], std::min(inner[cross], most));
    } else {
      it.across = own[cross];
    }
    items.push_back(it);
  }
  const float gaps = spacing * static_cast<float>(items.size() - 1);
  const float room = inner[axis] - gaps;
  float used = 0;
  for (Item& it : items) {
    if (room >= prefSum) {
      // Spare room is split by flexible weight: room 300, preferred sizes 50 and 100 and weights 1
      // and 2 leave 150 extra, so controlled children become 100 and 200.
      const float extra = room - prefSum;
      const float share = flexSum > 0 ? extra * it.sizes.flexible[axis] / flexSum : 0;
      if (control[axis]) {
        it.along = it.sizes.preferred[axis] + share;
        it.slot = it.along;
      } else {
        // An uncontrolled child keeps its size; the share only widens its slot, and the alignment
        // later decides where it sits in there.
        it.along = it.sizes.preferred[axis];
        it.slot = it.along + share;
      }
    } else {
      const float span = prefSum - minSum;
      // Too little room shrinks all controlled children by the same fraction between preferred and
      // minimum. Minimums 40 and 40, preferred 100 and 60 and room 120 give t = 0.5, so sizes 70
      // and 50. Below the minimum sum t stays 0 and the line overflows.
      const float t = span > 0 ? std::clamp((room - minSum) / span, 0.0f, 1.0f) : 0.0f;
      it.along = control[axis]
                     ? it.sizes.min[axis] + (it.sizes.preferred[axis] - it.sizes.min[axis]) * t
                     : it.sizes.preferred[axis];
      it.slot = it.along;
    }
    used += it.slot;
  }
  used += gaps;
  // The clamp to 0 pins an overflowing line to its start edge whatever the alignment; the cross
  // position below has no such clamp.
  float pos = start[axis] + std::max(0.0f, inner[axis] - used) * AlignAlong(childAlignment, axis);
  for (Item& it : items) {
    const float inSlot = (it.slot - it.along) * AlignAlong(childAlignment, axis);
    const float crossPos =
        start[cross] + (inner[cross] - it.across) * AlignAlong(childAlignment, cross);
    glm::vec2 at, sz;
    at[axis] = pos + inSlot;
    at[cross] = crossPos;
    sz[axis] = it.along;
    sz[cross] = it.across;
    PlaceChild(*it.rt, at.x, at.y, sz);
    // Advances by the slot, not the child's size, so that expanded room is kept between
    // uncontrolled children.
    pos += it.slot + spacing;
  }
}

}  // namespace kestrel::platform
