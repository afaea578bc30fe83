/*
 * Holds stateless aiming sums: touch sensitivity to turning speed, zoom step to slider value and
 * label, and drags to limited angles.
 */
#include "weapons/CameraMath.h"

#include <cmath>

#include "platform/base/MathUtil.h"

namespace kestrel {

float RotationSpeedForSensitivity(float atFull, float atZero, float sensitivity) {
  return atZero + (atFull - atZero) * sensitivity;
}

int ZoomStepToSliderValue(int step) {
  return 2 - step;
}

int SliderValueToZoomStep(float value) {
  // nearbyint follows the current rounding mode, which is round-half-to-even by default.
  return 2 - static_cast<int>(std::nearbyint(value));
}

std::string_view ZoomLabel(int step) {
  switch (step) {
    case 2:
      return "1X";
    case 0:
      return "3X";
    default:
      return "2X";
  }
}

float WrapAngle(float degrees) {
  // fmod keeps the sign and stays within one turn, so a single correction is enough: -190 becomes
  // 170, and -180 becomes 180.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f)
    a -= 360.0f;
  else if (a <= -180.0f)
    a += 360.0f;
  return a;
}

AimTarget ApplyDrag(AimTarget target, float dx, float dy, float aspect, float rotationSpeed,
                    float minY, float maxY) {
  target.x += dx * aspect * rotationSpeed * 0.9f;
  // A positive dy lowers the pitch, which means looking further up.
  target.y = platform::Clamp(target.y - dy * rotationSpeed * 0.9f, minY, maxY);
  return target;
}

}  // namespace kestrel
