/*
 * Moves a character controller along the view's own axes from the keyboard and turns the view with
 * the mouse while the middle button is down. Awake has to run first: it finds or adds the
 * controller and takes the starting yaw and pitch from the transform. Update then adds mouse
 * movement to those two angles and writes them back.
 */
#include "enemies/GunMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"

namespace kestrel {

namespace {
constexpr float kDegrees = 57.2957795f;
constexpr int kMiddleButton = 2;

void FreePointer(bool free) {
  platform::Cursor::SetLockState(free ? platform::CursorLockMode::None
                                      : platform::CursorLockMode::Locked);
  platform::Cursor::SetVisible(free);
}
}  // namespace

void GunMovement::Awake() {
  platform::CharacterController* c = GetComponent<platform::CharacterController>();
  if (c == nullptr)
    c = gameObject().AddComponent<platform::CharacterController>();
  controller = c;
  const glm::vec3 f = transform().forward();
  // Yaw is measured from +z toward +x, so a forward of (1, 0, 0) gives 90.
  yaw = std::atan2(f.x, f.z) * kDegrees;
  // A positive pitch turns the view down, so a camera that starts looking up has a negative
  // one; taken with the other sign, the first mouse move would flip the view.
  pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kDegrees;
  FreePointer(true);
}

void GunMovement::Update() {
  using platform::Input;
  using platform::KeyCode;
  const platform::Transform& t = transform();
  float rise = 0.0f;
  if (Input::GetKey(KeyCode::E))
    rise += 1.0f;
  if (Input::GetKey(KeyCode::Q))
    rise -= 1.0f;
  glm::vec3 move = t.right() * Input::GetAxis("Horizontal") +
                   t.forward() * Input::GetAxis("Vertical") + glm::vec3(0.0f, rise, 0.0f);
  const float length = glm::length(move);
  // Unit length keeps a diagonal no faster than a single axis, and the threshold avoids a division
  // by zero when there is no input.
  if (length > 1e-6f) {
    move /= length;
    if (platform::CharacterController* c = controller.Get())
      c->Move(move * moveSpeed * platform::Time::deltaTime());
  }
  if (Input::GetMouseButton(kMiddleButton)) {
    yaw += Input::GetAxis("Mouse X") * mouseSensitivity;
    pitch = std::clamp(pitch - Input::GetAxis("Mouse Y") * mouseSensitivity, minPitch, maxPitch);
    transform().SetEulerAngles({pitch, yaw, 0.0f});
    FreePointer(false);
  } else {
    FreePointer(true);
  }
}

}  // namespace kestrel
