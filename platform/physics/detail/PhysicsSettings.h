#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace kestrel::platform::detail {

// The settings of the simulation (see Physics); each engine has its own.
struct Settings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers = true;
  bool autoSyncTransforms = false;
  uint32_t ignore[32] = {};  // bit b of ignore[a]: layers a and b do not collide

  bool LayersCollide(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32)
      return true;
    return (ignore[a] & (1u << b)) == 0;
  }
};

}  // namespace kestrel::platform::detail
