/*
 * Drives the object one step per FixedUpdate towards the current waypoint, turning it along the
 * way, and advances the index on arrival. Movement needs a started, unfinished level and the
 * waypoint's listed waves to be finished; past the last waypoint it stops.
 */
#include "combat/PlayerMovement.h"

#include <string>

#include "combat/LevelHandler.h"
#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Time.h"

namespace kestrel {

void PlayerMovement::MoveToNextWaypoint() {
  currentWaypointIndex += 1;
}

void PlayerMovement::ResetPath() {
  currentWaypointIndex = 0;
  // No valid index equals -1, so the next active step fetches the target again.
  currentWaypoint = -1;
  currentTarget.Reset();
}

void PlayerMovement::FixedUpdate() {
  LevelHandler* level = LevelHandler::instance();
  if (waypoints.empty() || currentWaypointIndex >= static_cast<int32_t>(waypoints.size()) ||
      level == nullptr || !level->gameStarted || level->gameFinished)
    return;
  if (currentWaypoint != currentWaypointIndex) {
    currentWaypoint = currentWaypointIndex;
    currentTarget = waypoints[static_cast<size_t>(currentWaypointIndex)].path;
    // An entry without a target is skipped at the cost of one step, whatever waves it lists.
    if (currentTarget.Get() == nullptr) {
      platform::LogWarning("Waypoint " + std::to_string(currentWaypointIndex) +
                           " has no target transform!");
      MoveToNextWaypoint();
      return;
    }
  }
  platform::GameObject* target = currentTarget.Get();
  if (target == nullptr)
    return;
  const PlayerPath& wp = waypoints[static_cast<size_t>(currentWaypointIndex)];
  if (!level->AreSpecificWavesFinished(&wp.id))
    return;
  const float step = platform::Time::deltaTime();
  const glm::vec3 here = transform().position();
  const glm::vec3 there = target->transform().position();
  // Measured before the move, so arrival is judged from where this step began.
  const float distance = glm::length(there - here);
  transform().SetPosition(platform::MoveTowards(here, there, moveSpeed * step));
  const glm::vec3 dir = there - here;
  // A zero direction gives no heading to look along.
  if (glm::dot(dir, dir) > 0.0f) {
    transform().SetRotation(platform::RotateTowards(
        transform().rotation(), platform::LookRotation(dir), rotationSpeed * step));
  }
  if (distance <= arrivalDistance)
    MoveToNextWaypoint();
}

}  // namespace kestrel
