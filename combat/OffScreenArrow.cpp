/*
 * Each LateUpdate projects the target into the viewport, turns that point into a ring position and
 * rotation, and applies both to the arrow's root. Start picks the ring radius and fills only the
 * references left unset. A missing target or camera, or a target near the view's middle, hides the
 * image while the component keeps running.
 */
#include "combat/OffScreenArrow.h"

#include <cmath>

#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

std::optional<OffScreenArrow::Placement> OffScreenArrow::PlaceFor(glm::vec3 v, float hide,
                                                                  float radius) {
  // Behind the camera the projection comes out mirrored, so both axes are flipped: x 0.8 becomes
  // 0.2.
  if (v.z < 0.0f) {
    v.x = 1.0f - v.x;
    v.y = 1.0f - v.y;
  }
  const glm::vec2 c(v.x - 0.5f, v.y - 0.5f);
  const float length = glm::length(c);
  // A positive limit also keeps a zero length out of the division below.
  if (length < hide)
    return std::nullopt;
  Placement p;
  p.position = c / length * radius;
  // The image is taken to point up at zero rotation: viewport (1, 0.5) gives 0 - 90 = -90, which
  // points right.
  p.angle = glm::degrees(std::atan2(c.y, c.x)) - 90.0f;
  return p;
}

namespace {

// The first image under `t`, in the order GetComponentsInChildren lists them (inactive ones
// too), without building that list.
platform::Image* FirstImageBelow(const platform::Transform& t) {
  for (platform::Transform* child : t.children()) {
    // Testing a child before its descendants keeps the order depth-first.
    if (auto* image = child->gameObject().GetComponent<platform::Image>())
      return image;
    if (platform::Image* deeper = FirstImageBelow(*child))
      return deeper;
  }
  return nullptr;
}

}  // namespace

void OffScreenArrow::Start() {
  const int k = platform::Random::Shared().Range(0, 3);
  arrowRadius = arrowRadiusTelorance * static_cast<float>(k) + arrowRadiusMin;
  if (worldCamera.Get() == nullptr)
    worldCamera = platform::Camera::main();
  if (arrowRoot.Get() == nullptr)
    arrowRoot = GetComponent<platform::RectTransform>();
  if (arrowImage.Get() == nullptr)
    arrowImage = FirstImageBelow(transform());
}

void OffScreenArrow::SetShown(bool shown) {
  if (platform::Image* image = arrowImage.Get()) {
    if (image->enabled() != shown)
      image->SetEnabled(shown);
  }
}

void OffScreenArrow::LateUpdate() {
  platform::GameObject* t = target.Get();
  platform::Camera* cam = worldCamera.Get();
  if (t == nullptr || cam == nullptr) {
    SetShown(false);
    return;
  }
  const std::optional<Placement> p =
      PlaceFor(cam->WorldToViewportPoint(t->transform().position()), hideRadius, arrowRadius);
  if (!p) {
    SetShown(false);
    return;
  }
  SetShown(true);
  if (platform::RectTransform* root = arrowRoot.Get()) {
    root->anchoredPosition = p->position;
    root->transform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, p->angle));
  }
}

}  // namespace kestrel
