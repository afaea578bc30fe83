#pragma once

#include "platform/base/Rect.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class RectTransform;
}

namespace kestrel {

// Fits its rectangle (its own when none is set) to the screen's safe area when it is created,
// so that menus stay clear of notches and rounded corners.
class SafeArea : public platform::Component {
 public:
  platform::Handle<platform::RectTransform> rectTransform;
  platform::Rect lastSafeArea{0, 0, 0, 0};

  void Awake() override;
  void Refresh();
};

}  // namespace kestrel
