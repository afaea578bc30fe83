#pragma once

#include "platform/core/Component.h"

namespace kestrel {

// The friendly unit's trigger zone: what enters it is removed, except the ground, the seeking
// missiles (which explode on the unit themselves) and fuel trucks (which switch the zone off
// and go on to blow themselves up).
class FriendlyCollider : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace kestrel
