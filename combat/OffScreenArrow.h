#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Camera;
class Image;
class RectTransform;
}  // namespace kestrel::platform

namespace kestrel {

// An arrow at the screen's edge ring pointing towards a world object, hidden when the object
// is near the middle of the view.
class OffScreenArrow : public platform::Component {
 public:
  platform::Handle<platform::GameObject> target;
  platform::Handle<platform::RectTransform> arrowRoot;
  platform::Handle<platform::Image> arrowImage;
  platform::Handle<platform::Camera> worldCamera;
  float hideRadius = 0.25f;
  float arrowRadius = 0.0f;
  float arrowRadiusMin = 180.0f;
  float arrowRadiusTelorance = 35.0f;

  // The arrow's place (screen units from the centre) and z rotation in degrees for a viewport
  // point; nullopt when it is hidden.
  struct Placement {
    glm::vec2 position{0.0f};
    float angle = 0.0f;
  };
  static std::optional<Placement> PlaceFor(glm::vec3 viewport, float hideRadius, float radius);

  void Start() override;
  void LateUpdate() override;

 private:
  void SetShown(bool shown);
};

}  // namespace kestrel
