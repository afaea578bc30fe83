/*
 * Supplies what the concrete groups share: choosing the children, measuring an element and placing
 * a child by its top-left corner. A group is tracked by LayoutRebuilder from construction to
 * destruction. SizesOf asks a nested group for its CalculateSizes, which may measure its own
 * children in turn, so measuring can recurse down the tree.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {

LayoutGroup::LayoutGroup() {
  LayoutRebuilder::Track(this);
}

LayoutGroup::~LayoutGroup() {
  LayoutRebuilder::Untrack(this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().children()) {
    GameObject& go = child->gameObject();
    if (go.IsDestroyed() || !go.activeSelf())
      continue;
    RectTransform* rt = go.GetComponent<RectTransform>();
    if (rt == nullptr)
      continue;
    if (const LayoutElement* le = go.GetComponent<LayoutElement>();
        le && le->enabled() && le->ignoreLayout)
      continue;
    out.push_back(rt);
  }
  return out;
}

LayoutSizes LayoutGroup::SizesOf(const RectTransform& element) {
  return SizesOf(element, element.rect().size());
}

LayoutSizes LayoutGroup::SizesOf(const RectTransform& element, glm::vec2 own) {
  LayoutSizes s;
  const GameObject& go = element.gameObject();
  // The first enabled source wins: group, then text, then rectangle. Minimum and flexible sizes
  // stay 0 for the last two unless a LayoutElement sets them.
  if (const LayoutGroup* group = go.GetComponent<LayoutGroup>(); group && group->enabled()) {
    s = group->CalculateSizes();
  } else if (const Text* text = go.GetComponent<Text>(); text && text->enabled()) {
    s.preferred[0] = text->preferredWidth();
    s.preferred[1] = text->preferredHeight();
  } else {
    s.preferred[0] = own.x;
    s.preferred[1] = own.y;
  }
  if (const LayoutElement* le = go.GetComponent<LayoutElement>(); le && le->enabled()) {
    const float mins[2] = {le->minWidth, le->minHeight};
    const float prefs[2] = {le->preferredWidth, le->preferredHeight};
    const float flexes[2] = {le->flexibleWidth, le->flexibleHeight};
    for (int a = 0; a < 2; ++a) {
      // Zero counts as set, so a preferred size of 0 really overrides.
      if (mins[a] >= 0)
        s.min[a] = mins[a];
      if (prefs[a] >= 0)
        s.preferred[a] = prefs[a];
      if (flexes[a] >= 0)
        s.flexible[a] = flexes[a];
    }
  }
  // Runs after the overrides so that preferred is never below min: a minWidth of 120 on a plain
  // element 100 wide gives a preferred width of 120.
  for (int a = 0; a < 2; ++a) s.preferred[a] = std::max(s.preferred[a], s.min[a]);
  return s;
}

RectTransform* LayoutGroup::ownRect() const {
  return GetComponent<RectTransform>();
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, glm::vec2 size) const {
  // Anchored at this rectangle's top-left corner, so (x, y) are measured from there.
  child.anchorMin = {0, 1};
  child.anchorMax = {0, 1};
  child.sizeDelta = size;
  // The pivot offset turns a corner into a pivot position, and y is negated because it grows
  // upwards here: size 100 x 40 at (10, 20) with a centred pivot gives (60, -40).
  child.anchoredPosition = {x + child.pivot.x * size.x, -(y + (1.0f - child.pivot.y) * size.y)};
}

}  // namespace kestrel::platform
