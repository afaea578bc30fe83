#pragma once

#include <string_view>

// The aiming camera's arithmetic, kept apart from the component so the rules can be checked
// one by one.
namespace kestrel {

// Rotation speed of one zoom step for a touch sensitivity s in [0, 1]: atZero + (atFull -
// atZero) x s.
float RotationSpeedForSensitivity(float atFull, float atZero, float sensitivity);

// Zoom steps: 0 closest ("3X"), 1 middle ("2X"), 2 widest ("1X"). The slider shows 2 - step.
int ZoomStepToSliderValue(int step);
// 2 - the value rounded to the nearest whole number, halves to the even neighbour.
int SliderValueToZoomStep(float value);
std::string_view ZoomLabel(int step);

// An Euler angle in [0, 360) as a signed angle in (-180, 180]: a camera pitched up by 10
// degrees reads 350 and must become -10 before the pitch limits apply, not clamp to +80.
float WrapAngle(float degrees);

// One drag of the aiming finger: (dx, dy) pixels of movement on a screen of the given aspect
// (width / height) at `rotationSpeed` degrees per pixel.
struct AimTarget {
  float x;  // yaw, unlimited
  float y;  // pitch, within [minY, maxY]
};
AimTarget ApplyDrag(AimTarget target, float dx, float dy, float aspect, float rotationSpeed,
                    float minY, float maxY);

}  // namespace kestrel
