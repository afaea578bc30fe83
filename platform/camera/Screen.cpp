#include "platform/camera/Screen.h"

#include <algorithm>

namespace kestrel::platform {

namespace {
constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;
constexpr float kDefaultDpi = 160.0f;
int g_width = kDefaultWidth;
int g_height = kDefaultHeight;
float g_dpi = kDefaultDpi;
Rect g_safeArea{0.0f, 0.0f, kDefaultWidth, kDefaultHeight};
}  // namespace

int Screen::width() {
  return g_width;
}
int Screen::height() {
  return g_height;
}
float Screen::dpi() {
  return g_dpi;
}

void Screen::SetResolution(int width, int height) {
  g_width = std::max(1, width);
  g_height = std::max(1, height);
  g_safeArea = Rect{0.0f, 0.0f, static_cast<float>(g_width), static_cast<float>(g_height)};
}

void Screen::SetDpi(float dpi) {
  g_dpi = dpi > 0.0f ? dpi : kDefaultDpi;
}

Rect Screen::safeArea() {
  return g_safeArea;
}

void Screen::SetSafeArea(const Rect& area) {
  const float w = static_cast<float>(g_width), h = static_cast<float>(g_height);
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
