#pragma once

#include "platform/base/Rect.h"

namespace kestrel::platform {

// The size of the screen the game draws to, in pixels, as the front-end (or the headless
// runtime) reports it. Screen coordinates have their origin at the lower-left corner, y up.
// Headless default: 1920 x 1080, no notch.
struct Screen {
  // Read by every camera projection and canvas scale, so they are inline.
  static int width() { return width_; }
  static int height() { return height_; }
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

 private:
  static constexpr int kDefaultWidth = 1920;
  static constexpr int kDefaultHeight = 1080;
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
};

}  // namespace kestrel::platform
