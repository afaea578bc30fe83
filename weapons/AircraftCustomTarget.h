#pragma once

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class Rigidbody;
}

namespace kestrel {

class DroneWeaponsController;

// The marker of a chosen-spot air strike: thrown along the aim line, it settles where it first
// touches anything, blinks a light there and calls the aircraft `orderTime` seconds later.
class AircraftCustomTarget : public platform::Component {
 public:
  platform::Handle<platform::Rigidbody> rb;
  platform::Handle<DroneWeaponsController> weaponsController;
  platform::TemplateRef customTargetLight;
  float orderTime = 1.5f;
  bool sleep_ = false;
  float maxDamage = 0.0f;
  // The aircraft it called, once called.
  platform::Handle<platform::GameObject> aircraft;

  void ActivateTarget();

  void Start() override;
  void OnDisable() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  platform::Routine ActivateTargetRoutine();
  platform::Handle<platform::GameObject> light_;
};

}  // namespace kestrel
