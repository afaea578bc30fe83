#pragma once

#include <string>

#include "platform/core/Component.h"

namespace kestrel {

// Removes its own object when it is created in the scene named `scene` (an object that a
// persistent hierarchy brings along but that one scene must not have).
class MenuFVHandler : public platform::Component {
 public:
  std::string scene;
  void Awake() override;
};

}  // namespace kestrel
