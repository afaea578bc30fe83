#pragma once

#include <cstddef>

namespace kestrel::platform {

// Room a physics world makes when it is created, so that a busy fight steps without growing its
// lists (a step then allocates nothing). More is made when needed; these only decide when that
// happens. The defaults fit the game's busiest level.
struct PhysicsWorldOptions {
  // Colliders and bodies in the simulation, and as many again of each kept by disabled
  // components for their next enable (pooled objects).
  size_t colliderCapacity = 256;
  size_t bodyCapacity = 256;
  // States of destroyed components kept for new ones (at most this many of each kind).
  size_t spareStates = 64;
  // Pairs of colliders in contact in one step, and pairs whose contact ends in one step.
  size_t contactCapacity = 128;
  size_t endedContactCapacity = 64;
  // Reports (enter, stay, exit) of one step.
  size_t reportCapacity = 256;
  // Components that hear of one contact, and points of one collision report.
  size_t listenerCapacity = 16;
  size_t contactPointCapacity = 16;
  // Objects one overlap query looks at closely (those whose boxes meet the query's).
  size_t overlapCandidateCapacity = 128;
  // Bodies and contacts of one step's solver batches and sweeps.
  size_t solverCapacity = 128;
};

}  // namespace kestrel::platform
