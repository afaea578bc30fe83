#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

class Enemy;

// The hit zone of an enemy helicopter, a trigger around its body: the player's projectiles
// that enter it damage the helicopter's unit. tags[0] marks bullets and rockets that hit
// directly, tags[1] explosive projectiles (the hellfire and the missiles).
class SendHelicopterDamage : public platform::Component {
 public:
  platform::Handle<Enemy> enemy;
  platform::TemplateRef bulletCollideEffect;
  // Seconds a hit effect stays before it is cleared away.
  float effectLifetime = 3.0f;
  std::vector<std::string> tags{"bullet", "missile"};

  void Awake() override;
  void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace kestrel
