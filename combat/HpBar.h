#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Camera;
class Image;
}  // namespace kestrel::platform

namespace kestrel {

// A screen marker that follows a world object: an enemy's health bar, a pointer, the friendly
// marker.
class HpBar : public platform::Component {
 public:
  platform::Handle<platform::GameObject> target;
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  float offset_z = 0.0f;
  platform::Handle<platform::Camera> cam;
  platform::Handle<platform::Image> bar;  // the fill

  void ChangeScale();

  void Start() override;
  void LateUpdate() override;
};

}  // namespace kestrel
