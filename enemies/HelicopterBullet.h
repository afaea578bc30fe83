#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

// The support helicopter's bullet: damages the enemy unit it hits through SetHP.
class HelicopterBullet : public platform::Component {
 public:
  float damage = 25.0f;
  std::string enemyTag = "Enemy";
  bool hitAnything = false;
  platform::TemplateRef impactEffectTemplate;
  // Seconds an impact effect stays: a helicopter fires several times a second all fight long.
  float impactEffectLifetime = 3.0f;
  bool done = false;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  void Impact();
};

}  // namespace kestrel
