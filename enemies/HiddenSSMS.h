#pragma once

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

// The launch flash of a missile: once, when it touches its missile truck.
class HiddenSSMS : public platform::Component {
 public:
  platform::TemplateRef StartExplosion;
  bool done = false;

  void OnTriggerEnter(platform::Collider& other) override;
  void OnTriggerStay(platform::Collider& other) override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  void Touch(platform::GameObject* other);
};

}  // namespace kestrel
