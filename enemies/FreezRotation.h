#pragma once

#include "platform/core/Component.h"

namespace kestrel {

// Keeps a flying unit level: its x Euler angle is zeroed after every frame's movement.
class FreezRotation : public platform::Component {
 public:
  void LateUpdate() override;
};

}  // namespace kestrel
