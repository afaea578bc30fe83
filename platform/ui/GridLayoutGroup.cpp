/*
 * Turns a child count into a grid of equal cells and places each child in its cell. CalculateSizes
 * and SetLayout both take columns and rows from GridShape, so the reported size and the placement
 * agree while the rectangle keeps its size. Under the Flexible constraint the shape follows the
 * current rectangle, so a resize by a parent can change both.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

glm::ivec2 GridLayoutGroup::GridShape(int n) const {
  n = std::max(n, 0);
  if (n == 0)
    return {0, 0};
  const int count = std::max(1, constraintCount);
  int cols = 1, rows = 1;
  switch (constraint) {
    // The column count is capped at n so that few children report no empty columns: 2 children
    // with a count of 5 give 2 x 1, and 7 children with a count of 3 give 3 x 3.
    case GridConstraint::FixedColumnCount:
      cols = std::min(count, n);
      rows = (n + count - 1) / count;
      break;
    case GridConstraint::FixedRowCount:
      rows = std::min(count, n);
      cols = (n + count - 1) / count;
      break;
    case GridConstraint::Flexible: {
      const glm::vec2 size = ownRect() ? ownRect()->rect().size() : glm::vec2(0);
      if (startAxis == GridAxis::Horizontal) {
        // k cells need k - 1 gaps, so one extra spacing lets a plain division count them: width
        // 320, cell 100 and spacing 10 without padding give 330.001 / 110, so 3 columns. The 0.001
        // keeps an exact fit from rounding down to 2.
        const float room = size.x - padding.horizontal() + spacing.x + 0.001f;
        cols = std::clamp(
            static_cast<int>(std::floor(room / std::max(1e-3f, cellSize.x + spacing.x))), 1, n);
        rows = (n + cols - 1) / cols;
      } else {
        const float room = size.y - padding.vertical() + spacing.y + 0.001f;
        rows = std::clamp(
            static_cast<int>(std::floor(room / std::max(1e-3f, cellSize.y + spacing.y))), 1, n);
        cols = (n + rows - 1) / rows;
      }
      break;
    }
  }
  return {cols, rows};
}

LayoutSizes GridLayoutGroup::CalculateSizes() const {
  const int n = static_cast<int>(LayoutChildren().size());
  const glm::ivec2 shape = GridShape(n);
  LayoutSizes s;
  const float w =
      shape.x * cellSize.x + std::max(0, shape.x - 1) * spacing.x + padding.horizontal();
  const float h = shape.y * cellSize.y + std::max(0, shape.y - 1) * spacing.y + padding.vertical();
  s.min[0] = s.preferred[0] = w;
  s.min[1] = s.preferred[1] = h;
  return s;
}

void GridLayoutGroup::SetLayout() {
  RectTransform* self = ownRect();
  if (self == nullptr)
    return;
  const std::vector<RectTransform*> children = LayoutChildren();
  const int n = static_cast<int>(children.size());
  if (n == 0)
    return;
  const glm::ivec2 shape = GridShape(n);
  const glm::vec2 size = self->rect().size();
  const glm::vec2 used{shape.x * cellSize.x + (shape.x - 1) * spacing.x,
                       shape.y * cellSize.y + (shape.y - 1) * spacing.y};
  const glm::vec2 inner{size.x - padding.horizontal(), size.y - padding.vertical()};
  const glm::vec2 align = AnchorFraction(childAlignment);
  // The spare room goes negative when the grid is larger than the padded area, so a centred grid
  // then overhangs both sides equally.
  const float startX = padding.left + (inner.x - used.x) * align.x;
  const float startY = padding.top + (inner.y - used.y) * (1.0f - align.y);
  const bool fromRight =
      startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
  const bool fromBottom =
      startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int x, y;
    if (startAxis == GridAxis::Horizontal) {
      x = i % shape.x;
      y = i / shape.x;
    } else {
      y = i % shape.y;
      x = i / shape.y;
    }
    // Mirroring uses the full shape, so a partly filled last row starts at the right edge: with 3
    // columns, index 0 lands in column 2.
    if (fromRight)
      x = shape.x - 1 - x;
    if (fromBottom)
      y = shape.y - 1 - y;
    PlaceChild(*children[i], startX + x * (cellSize.x + spacing.x),
               startY + y * (cellSize.y + spacing.y), cellSize);
  }
}

}  // namespace kestrel::platform
