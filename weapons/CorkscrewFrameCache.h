#pragma once

#include <glm/glm.hpp>

#include "weapons/ProjectileFlight.h"

namespace kestrel {

// Keeps the frame of the last forward and wave direction asked for. The inputs are compared
// bit for bit, so the frame handed out is always exactly the one MakeCorkscrewFrame gives.
class CorkscrewFrameCache {
 public:
  const CorkscrewFrame& For(const glm::vec3& forward, const glm::vec3& waveDirection);
  void Clear() { valid_ = false; }

 private:
  bool valid_ = false;
  glm::vec3 forward_{0.0f};
  glm::vec3 wave_{0.0f};
  CorkscrewFrame frame_;
};

}  // namespace kestrel
