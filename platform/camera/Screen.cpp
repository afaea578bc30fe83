/*
 * Keeps the pixel density and safe area as process-wide state beside the pixel size, and holds the
 * safe area inside the screen. Setting a resolution resets the safe area, so a notch has to be
 * reported after the size.
 */
#include "platform/camera/Screen.h"

#include <algorithm>

namespace kestrel::platform {

namespace {
constexpr float kDefaultDpi = 160.0f;
float g_dpi = kDefaultDpi;
Rect g_safeArea{0.0f, 0.0f, 1920, 1080};  // the whole default screen
}  // namespace

float Screen::dpi() {
  return g_dpi;
}

void Screen::SetResolution(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  g_safeArea = Rect{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)};
}

void Screen::SetDpi(float dpi) {
  g_dpi = dpi > 0.0f ? dpi : kDefaultDpi;
}

Rect Screen::safeArea() {
  return g_safeArea;
}

void Screen::SetSafeArea(const Rect& area) {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // Corners are clamped rather than the size: on a 1920-wide screen, x = -50 with width 200 gives
  // x0 = 0, x1 = 150.
  const float x0 = std::clamp(area.x, 0.0f, w), y0 = std::clamp(area.y, 0.0f, h);
  const float x1 = std::clamp(area.x + std::max(0.0f, area.width), x0, w);
  const float y1 = std::clamp(area.y + std::max(0.0f, area.height), y0, h);
  g_safeArea = Rect{x0, y0, x1 - x0, y1 - y0};
}

void Screen::Reset() {
  SetResolution(kDefaultWidth, kDefaultHeight);
  g_dpi = kDefaultDpi;
}

}  // namespace kestrel::platform
