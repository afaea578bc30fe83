#pragma once

#include <cstdint>
#include <functional>

#include <glm/glm.hpp>

#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/physics/RaycastHit.h"

namespace kestrel::platform {
class GameObject;
}

namespace kestrel {

// Flies a gun-kit shot (a rifle trail or a rocket) in a straight line from `from` to `to` at
// `speed`, line-casting each frame's stretch on `layers`. `onHit` gets the first thing struck;
// either way the flight then ends. A flight of no length (a hit at the muzzle) ends at once
// at its target.
platform::Routine FlyKitShot(platform::Handle<platform::GameObject> shot, glm::vec3 from,
                             glm::vec3 to, float speed, int32_t layers,
                             std::function<void(const platform::RaycastHit&)> onHit);

// The first hit of a ray from `eye` along `forward` within `range` on `layers`, else the point
// at `range`.
glm::vec3 KitAimPoint(const glm::vec3& eye, const glm::vec3& forward, float range, int32_t layers);

}  // namespace kestrel
