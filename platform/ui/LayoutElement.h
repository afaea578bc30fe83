#pragma once

#include "platform/core/Component.h"

namespace kestrel::platform {

// Overrides the sizes a layout group reads from an element. A negative value means "not set":
// the element's own rectangle (or a text's preferred size) is used instead.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;
};

}  // namespace kestrel::platform
