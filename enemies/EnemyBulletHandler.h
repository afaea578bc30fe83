#pragma once

#include "platform/core/Component.h"

namespace kestrel {

// An enemy bullet: hurts the friendly unit once when it touches it.
class EnemyBulletHandler : public platform::Component {
 public:
  float damage = 0.0f;
  bool done = false;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  void Touch(platform::GameObject* other);
};

// True when `object` (or the body it belongs to) is the friendly unit.
bool IsFriendlyObject(const platform::GameObject* object);

}  // namespace kestrel
