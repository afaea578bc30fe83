/*
 * Levels the unit by writing back its y and z angles with x at 0, reusing the cached angles while
 * the rotation's bits match.
 */
#include "enemies/FreezRotation.h"

#include <cstring>

#include "platform/core/Transform.h"

namespace kestrel {

void FreezRotation::LateUpdate() {
  platform::Transform& t = transform();
  const glm::quat now = t.rotation();
  if (!kept_ || std::memcmp(&now, &seen_, sizeof(glm::quat)) != 0) {
    angles_ = t.eulerAngles();
    seen_ = now;
    kept_ = true;
  }
  t.SetEulerAngles(glm::vec3(0.0f, angles_.y, angles_.z));
}

}  // namespace kestrel
