#include "enemies/FreezRotation.h"

namespace kestrel {

void FreezRotation::LateUpdate() {
  const glm::vec3 e = transform().eulerAngles();
  transform().SetEulerAngles(glm::vec3(0.0f, e.y, e.z));
}

}  // namespace kestrel
