#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// The friendly unit: picks one of three idle poses for its soldier, and holds the explosion
// that is shown when the level is lost.
class FriendlyHandler : public platform::Component {
 public:
  platform::Handle<platform::GameObject> FriendlySoldier;  // carries an animator
  platform::Handle<platform::GameObject> KilledExplosion;

  void OnEnable() override;
};

}  // namespace kestrel
