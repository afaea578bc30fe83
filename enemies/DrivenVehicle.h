#pragma once

#include <span>

#include "platform/core/Handle.h"

namespace kestrel::platform {
class GameObject;
}

namespace kestrel {

// A controller that drives a unit along its waypoints itself (wheeled vehicles, helicopters).
// A unit with one does not walk its path; it only watches its distance to the shooting point.
class DrivenVehicle {
 public:
  virtual ~DrivenVehicle();
  virtual void SetWaypoints(std::span<const platform::Handle<platform::GameObject>> points) = 0;
  // A helicopter controller: the unit also counts as a helicopter for bonus damage.
  virtual bool isHelicopter() const { return false; }
};

}  // namespace kestrel
