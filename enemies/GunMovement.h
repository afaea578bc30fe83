#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class CharacterController;
}

namespace kestrel {

// The gun kit's walking camera: WASD (the horizontal and vertical axes) moves, E and Q rise and
// sink, and with the middle mouse button held the mouse looks around with the pointer locked.
class GunMovement : public platform::Component {
 public:
  float moveSpeed = 5.0f;
  platform::Handle<platform::CharacterController> controller;
  float mouseSensitivity = 2.0f;
  float minPitch = -80.0f;
  float maxPitch = 80.0f;
  float yaw = 0.0f;
  float pitch = 0.0f;

  void Awake() override;
  void Update() override;
};

}  // namespace kestrel
