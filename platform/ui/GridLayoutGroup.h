#pragma once

#include <glm/glm.hpp>

#include "platform/ui/LayoutGroup.h"

namespace kestrel::platform {

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

// Children in cells of `cellSize`, filled along `startAxis` from `startCorner`; the number of
// columns (or rows) is what fits the rectangle, or fixed by `constraint`.
class GridLayoutGroup : public LayoutGroup {
 public:
  glm::vec2 cellSize{100, 100};
  glm::vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void SetLayout() override;
  LayoutSizes CalculateSizes() const override;

  // Columns and rows for `childCount` children in the current rectangle.
  glm::ivec2 GridShape(int childCount) const;
};

}  // namespace kestrel::platform
