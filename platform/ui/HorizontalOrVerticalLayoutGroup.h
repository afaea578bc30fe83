#pragma once

#include "platform/ui/LayoutGroup.h"

namespace kestrel::platform {

// Children in a row (horizontal) or a column (vertical), `spacing` apart. A child's size along
// the axis is its preferred size when the group controls it, else its own size; spare space
// goes to flexible children, or to every child when forced to expand.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  bool reverseArrangement = false;

  void SetLayout() override;
  LayoutSizes CalculateSizes() const override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

}  // namespace kestrel::platform
