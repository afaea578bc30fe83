#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// One waypoint of the wave-gated mover and the waves that must be finished before the mover
// heads for it.
struct PlayerPath {
  platform::Handle<platform::GameObject> path;
  std::vector<int32_t> id;
};

// Moves its object along waypoints during the fight, waiting at each one until the waves it
// names are finished.
class PlayerMovement : public platform::Component {
 public:
  std::vector<PlayerPath> waypoints;
  float moveSpeed = 3.0f;
  float rotationSpeed = 180.0f;
  float arrivalDistance = 0.2f;
  int32_t currentWaypointIndex = 0;
  int32_t currentWaypoint = -1;  // index of the waypoint taken as current
  platform::Handle<platform::GameObject> currentTarget;

  void MoveToNextWaypoint();
  void ResetPath();

  void FixedUpdate() override;
};

}  // namespace kestrel
