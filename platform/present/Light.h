#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

enum class LightType { Directional, Point, Spot };

// A light source. The front-end shades with the first active directional light (along its
// object's forward axis) and an ambient term; point and spot lights brighten what is near.
class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Colors::White;
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
};

}  // namespace kestrel::platform
