#pragma once

#include <vector>

#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// A wreck: blows its pieces apart and removes itself after `timerDestroy` seconds.
class DestroyedObj : public platform::Component {
 public:
  float explosionForce = 200.0f;
  float rediuse = 2.0f;
  float upwardsModifier = 0.0f;
  float timerDestroy = 6.0f;
  platform::BlockVector<platform::Handle<platform::GameObject>> objs;

  void Start() override;
};

}  // namespace kestrel
