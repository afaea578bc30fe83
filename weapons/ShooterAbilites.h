#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace kestrel {

// The shooter cards equipped in "upgradShooter1" to "upgradShooter4", applied once to each pooled
// bullet when it is first created; the bullet keeps the result for every later shot.
class ShooterAbilites : public platform::Component {
 public:
  // Runs the ability named after a card id; a blank name does nothing, an unknown one warns.
  void TryInvoke(std::string_view methodName);

  void SH01();
  void SH02();
  void SH03();
  void SH06();
  void SH08();
  void SH11();

  void Start() override;
};

}  // namespace kestrel
