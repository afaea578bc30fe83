#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Camera;
class Canvas;
class RectTransform;
}  // namespace kestrel::platform

namespace kestrel {

// A label that stays over a world object, hidden while the object is behind the camera.
class WorldSpaceToCanvas : public platform::Component {
 public:
  platform::Handle<platform::GameObject> targetTransform;
  float offset_x = 0.0f;
  float offset_y = 2.0f;
  float offset_z = 0.0f;
  platform::Handle<platform::RectTransform> rectTransform;
  platform::Handle<platform::Canvas> canvas;
  platform::Handle<platform::Camera> cam;

  void Start() override;
  void LateUpdate() override;
};

}  // namespace kestrel
