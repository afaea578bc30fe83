#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace kestrel {

// The idle look-around of a tank's turret, and the recoil tilt when the tank stops to fire.
class TankTurretController : public platform::Component {
 public:
  platform::Handle<platform::GameObject> turret;
  float maxYRotation = 20.0f;
  float rotationDuration = 1.5f;
  float pauseBetweenMoves = 0.3f;
  platform::Handle<platform::GameObject> tankBody;
  float tiltAmount = 7.0f;
  float tiltDuration = 0.25f;
  float tiltReturnDuration = 0.4f;

  void StopTank();
  bool looking() const { return looking_; }

  void Start() override;

 private:
  platform::Routine LookAround();
  platform::RoutineHandle loop_;
  bool looking_ = false;
};

}  // namespace kestrel
