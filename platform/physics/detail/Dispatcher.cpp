#include "platform/physics/detail/Dispatcher.h"

namespace kestrel::platform::detail {

namespace {

StillPairCache::Revisions RevisionsOf(const btCollisionObject* a, const btCollisionObject* b) {
  // Bullet counts every change of an object's pose, shape or material.
  return {a->getUpdateRevisionInternal(), b->getUpdateRevisionInternal()};
}

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(&Dispatcher::NearCallback);
}

void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                           const btDispatcherInfo& dispatchInfo,
                                           btDispatcher* dispatcher) {
  still_.BeginPass();
  btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, dispatchInfo, dispatcher);
}

// A trigger that no step moves, over a collider that no step moves either (the ground under a
// standing unit's zone), meets it the same way every step: the contact points in its manifold
// are those the last test found, so the test is run again only once either has changed. The
// pass visits every overlapping pair, so the pairs noted by the last pass are all there is to
// look up.
void Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                              const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const bool still = a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() &&
                     (!a->hasContactResponse() || !b->hasContactResponse());
  if (!still) {
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    return;
  }
  StillPairCache& cache = static_cast<Dispatcher&>(dispatcher).still_;
  const StillPairCache::Revisions now = RevisionsOf(a, b);
  if (pair.m_algorithm != nullptr && dispatcher.needsCollision(a, b)) {
    if (const StillPairCache::Revisions* seen = cache.Find(a, b); seen && *seen == now) {
      cache.Note(a, b, now);
      return;
    }
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  cache.Note(a, b, RevisionsOf(a, b));
}

bool Dispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject() && a->hasContactResponse() &&
      b->hasContactResponse())
    return false;
  return btCollisionDispatcher::needsCollision(a, b);
}

}  // namespace kestrel::platform::detail
