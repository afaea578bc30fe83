#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace kestrel {

// The missile cards equipped in "upgradMissile1" to "upgradMissile4", applied once to each pooled
// hellfire when it is first created.
class MissileAbilities : public platform::Component {
 public:
  // Runs the ability named after a card id; a blank name does nothing, an unknown one warns.
  void TryInvoke(std::string_view methodName);

  void MI03();
  void MI04();
  void MI05();
  void MI08();

  void Start() override;
};

}  // namespace kestrel
