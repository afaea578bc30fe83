#pragma once

#include <string_view>

#include "platform/core/Component.h"

namespace kestrel {

// The drone cards equipped in "upgradDrone1" to "upgradDrone5": they change the level's
// ammunition, damage, cooldowns and friendly health once, 0.7 s into the level (after the
// level has set up its own values). Lives on the combat HUD's object.
class DroneAbility : public platform::Component {
 public:
  static constexpr float kDelay = 0.7f;

  // Runs the ability named after a card id, then redraws the ammunition counts.
  void TryInvoke(std::string_view methodName);
  // Runs the five drone slots in slot order.
  void setinfo();

  void DR01();
  void DR03();
  void DR04();
  void DR06();
  void DR07();
  void DR08();
  void DR09();
  void DR12();
  void DR13();
  void DR14();

  void Start() override;
};

}  // namespace kestrel
