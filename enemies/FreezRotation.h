#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace kestrel {

// Keeps a flying unit level: its x Euler angle is zeroed after every frame's movement.
class FreezRotation : public platform::Component {
 public:
  void LateUpdate() override;

 private:
  // The Euler angles follow from the world rotation alone. A unit that did not turn since the
  // last frame reads the same rotation bit for bit, and its angles are not worked out again.
  bool kept_ = false;
  glm::quat seen_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 angles_{0.0f};
};

}  // namespace kestrel
