#pragma once

#include <btBulletCollisionCommon.h>

#include "platform/physics/detail/StillPairCache.h"

namespace kestrel::platform::detail {

// Bullet's collision dispatcher without the work of pairs that cannot matter. Pairs of objects
// that no step moves (static colliders, kinematic bodies) and that both answer contacts can
// neither push each other nor be reported (collisions reach listeners only when a dynamic body
// takes part), so their contact points are not worked out. Triggers keep theirs: a kinematic
// trigger over a static collider is reported, and its points are worked out again only once
// either object has changed (see NearCallback). Asked for every pair every step, so a body that
// turns dynamic is collided at once.
class Dispatcher final : public btCollisionDispatcher {
 public:
  explicit Dispatcher(btCollisionConfiguration* config);
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                 const btDispatcherInfo& dispatchInfo,
                                 btDispatcher* dispatcher) override;
  // Pairs whose last contact points this pass may keep.
  size_t stillPairCount() const { return still_.size(); }

 private:
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);
  StillPairCache still_;
};

}  // namespace kestrel::platform::detail
