#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/BlockHeap.h"
#include "platform/core/Handle.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorldOptions.h"
#include "platform/physics/detail/PairTable.h"

class btDispatcher;

namespace kestrel::platform {
class Collider;
class Component;
}  // namespace kestrel::platform

namespace kestrel::platform::detail {

struct Settings;

// The contacts of one pair of colliders in a step.
struct PairContact {
  PairKey key;
  Handle<Collider> a, b;
  // Valid while the step that found the contact reports it (to the end of the frame), also
  // when a callback destroyed the collider meanwhile.
  Collider* rawA = nullptr;
  Collider* rawB = nullptr;
  bool trigger = false;
  std::vector<ContactPoint, BlockAllocator<ContactPoint>> points;  // normals from b towards a
  glm::vec3 impulse{0.0f};                                         // on a
  glm::vec3 relativeVelocity{0.0f};  // b's velocity minus a's, at the first point
};

// One report of a step: which kind (enter, stay, exit) about which pair, found in the step's
// contacts or, for an exit, among the pairs that ended.
struct ContactEvent {
  int kind = 0;
  bool ended = false;
  size_t index = 0;
};

// Reused by contact delivery (which callbacks never re-enter).
struct DeliveryScratch {
  std::vector<Handle<Component>> listeners;
  Collision collision;
};

// Finds each step's contacts in Bullet's manifolds and reports them to the components of both
// sides: enter for a pair that was not touching the step before, stay for one that was, exit for
// one that no longer is. Only pairs someone can hear of are collected (a component other than
// the physics components on either side, layers that collide, and a dynamic body taking part,
// or for triggers anything that moves). Reports are collected first and delivered after, from
// buffers callbacks cannot reach, so callbacks may destroy objects, disable colliders or switch
// triggers freely; what they change is picked up by the next step.
class ContactReporter {
 public:
  void Reserve(const PhysicsWorldOptions& options);
  void ReportStep(btDispatcher& dispatcher, const Settings& settings);
  // A collider left the simulation or changed between trigger and solid: its contacts end
  // without an exit.
  void ForgetPairsOf(ObjectId collider);

 private:
  // Fills the first slots of `collected_` (returned: how many) and `collectIndex_`.
  size_t Collect(btDispatcher& dispatcher, const Settings& settings);
  void Report(size_t count);

  // Contacts of the last step, in report order, and where to find each.
  std::vector<PairContact> pairs_;
  PairTable pairIndex_;
  // Per-step working memory, kept so that a busy step allocates nothing.
  std::vector<PairContact> collected_;
  PairTable collectIndex_;
  std::vector<PairContact> endedPairs_;
  std::vector<ContactEvent> events_;
  DeliveryScratch scratch_;
};

}  // namespace kestrel::platform::detail
