#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class Rigidbody;
}

namespace kestrel {

// The thrown target of a missile salvo: sticks where it first lands and blinks a light on the
// ground there for a while before it goes out.
class MultipleTargetRb : public platform::Component {
 public:
  platform::Handle<platform::Rigidbody> rb;
  platform::TemplateRef customTargetLight;
  bool hideIndicator = false;
  std::vector<platform::Handle<platform::GameObject>> indicatorObjects;
  // The light made on landing, while it lasts.
  platform::Handle<platform::GameObject> light;

  void Start() override;
  void OnDisable() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  platform::Routine Run();
  void StopLight();
};

}  // namespace kestrel
