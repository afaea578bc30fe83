#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace kestrel {

// The rocket cards equipped in "upgradRocket1" to "upgradRocket4", applied once to each pooled
// missile of the medium gun when it is first created.
class RocketAbility : public platform::Component {
 public:
  // Runs the ability named after a card id; a blank name does nothing, an unknown one warns.
  void TryInvoke(std::string_view methodName);

  void RO06();
  void RO07();
  void RO12();
  void RO13();

  void Start() override;
};

}  // namespace kestrel
