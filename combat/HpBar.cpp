/*
 * Projects the target's position plus offset to the screen in LateUpdate, after the frame's Update
 * calls, and places the marker there.
 */
#include "combat/HpBar.h"

#include "combat/ScreenPlacement.h"
#include "platform/camera/Camera.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

void HpBar::ChangeScale() {
  transform().SetLocalScale(glm::vec3(1.15f));
}

void HpBar::Start() {
  cam = platform::Camera::main();
}

void HpBar::LateUpdate() {
  platform::GameObject* t = target.Get();
  if (t == nullptr)
    return;
  platform::Camera* c = cam.Get();
  // The camera can be missing at Start or destroyed later, so it is looked up again and cached.
  if (c == nullptr) {
    c = platform::Camera::main();
    cam = c;
    if (c == nullptr)
      return;
  }
  const glm::vec3 world = t->transform().position() + glm::vec3(offset_x, offset_y, offset_z);
  const glm::vec3 screen = c->WorldToScreenPoint(world);
  if (platform::RectTransform* rt = GetComponent<platform::RectTransform>())
    PlaceAtScreenPoint(*rt, glm::vec2(screen));
  // Made visible only once it has been placed.
  SetGraphicsVisible(gameObject(), true);
}

}  // namespace kestrel
