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
  // The controller has brought the unit to the end of its route and holds it there. A wheeled
  // vehicle stops within its reach distance of the last point, which may be further than the
  // unit's shooting trigger distance.
  virtual bool HasArrived() const { return false; }
};

}  // namespace kestrel
