/*
 * Pins a UI element over a world object by projecting the object's position through the main
 * camera in LateUpdate. Start looks up the camera, canvas and target once, taking the parent as
 * target if none is set, and disables the component when the canvas or target is missing.
 */
#include "combat/WorldSpaceToCanvas.h"

#include "combat/ScreenPlacement.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

void WorldSpaceToCanvas::Start() {
  cam = platform::Camera::main();
  rectTransform = GetComponent<platform::RectTransform>();
  canvas = GetComponentInParent<platform::Canvas>();
  if (canvas.Get() == nullptr) {
    platform::LogError("Canvas component not found in parent!");
    SetEnabled(false);
    return;
  }
  if (targetTransform.Get() == nullptr) {
    platform::Transform* parent = transform().parent();
    if (parent == nullptr) {
      platform::LogError("Target Transform not set and no parent found!");
      SetEnabled(false);
      return;
    }
    targetTransform = &parent->gameObject();
  }
  if (canvas->renderMode != platform::CanvasRenderMode::ScreenSpaceOverlay)
    platform::LogWarning(
        "It is highly recommended to use 'Screen Space - Overlay' for this Canvas.");
}

void WorldSpaceToCanvas::LateUpdate() {
  platform::GameObject* target = targetTransform.Get();
  platform::Camera* c = cam.Get();
  platform::RectTransform* rt = rectTransform.Get();
  if (target == nullptr || c == nullptr || rt == nullptr)
    return;
  const glm::vec3 world = target->transform().position() + glm::vec3(offset_x, offset_y, offset_z);
  const glm::vec3 screen = c->WorldToScreenPoint(world);
  // At or behind the camera plane the projected point is of no use, so the graphics are hidden and
  // the element stays where it was.
  if (screen.z <= 0.0f) {
    SetGraphicsVisible(gameObject(), false);
    return;
  }
  PlaceAtScreenPoint(*rt, glm::vec2(screen));
  SetGraphicsVisible(gameObject(), true);
}

}  // namespace kestrel
