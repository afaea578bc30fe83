#pragma once

#include "platform/camera/Rect.h"

namespace kestrel::platform {

// The size of the screen the game draws to, in pixels, as the front-end (or the headless
// runtime) reports it. Screen coordinates have their origin at the lower-left corner, y up.
// Headless default: 1920 x 1080, no notch.
struct Screen {
  static int width();
  static int height();
  static float dpi();
  // Sets the pixel size; the safe area becomes the whole screen. Sizes below 1 are taken as 1.
  static void SetResolution(int width, int height);
  static void SetDpi(float dpi);
  // The part of the screen not covered by notches or rounded corners, in pixels.
  static Rect safeArea();
  // Clamped to the screen.
  static void SetSafeArea(const Rect& area);
  // Back to 1920 x 1080 at 160 dpi (tests call it to start from the defaults).
  static void Reset();
};

}  // namespace kestrel::platform
