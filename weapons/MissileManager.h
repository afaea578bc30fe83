#pragma once

#include <vector>

#include "combat/PoolManager.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"

namespace kestrel {

// The decorative parts of a projectile or effect (trails, flames) that are shown while it is in
// use and hidden when it hits or goes back to the pool.
class MissileManager : public platform::Component, public Poolable {
 public:
  platform::BlockVector<platform::Handle<platform::GameObject>> subParticles;
  platform::BlockVector<platform::Handle<platform::GameObject>> otherEquipments;

  void DontShowSubParticles();
  void OnReturnedToPool() override { DontShowSubParticles(); }
  void OnEnable() override;
};

}  // namespace kestrel
