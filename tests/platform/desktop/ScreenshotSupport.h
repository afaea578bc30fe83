#pragma once

// What the screenshot tests share: the desktop app they draw with, and reading its picture.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/desktop/DesktopApp.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::screen {

struct Rgb {
  int r, g, b;
  int operator[](int i) const { return i == 0 ? r : i == 1 ? g : b; }
};

inline int Difference(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// An RGB picture as the app reads it back (rows from the top).
class Picture {
 public:
  Picture(std::vector<uint8_t> pixels, glm::ivec2 size) : pixels_(std::move(pixels)), size_(size) {}
  explicit Picture(platform::DesktopApp& app) : Picture(app.ReadPixels(), app.drawableSize()) {}

  // Screen coordinates: origin bottom-left, as the engine reports them; clamped to the picture.
  Rgb At(int x, int y) const {
    x = std::clamp(x, 0, size_.x - 1);
    y = std::clamp(size_.y - 1 - y, 0, size_.y - 1);
    const size_t i = (static_cast<size_t>(y) * size_.x + x) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  Rgb At(glm::vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }

 private:
  std::vector<uint8_t> pixels_;
  glm::ivec2 size_;
};

inline platform::Rect ScreenRect(const platform::GameObject& ui) {
  return ui.GetComponent<platform::RectTransform>()->GetScreenRect();
}

// A point of a UI element, as fractions of its width and height from its lower-left corner.
inline glm::vec2 Inside(const platform::GameObject& ui, float fx, float fy) {
  const platform::Rect r = ScreenRect(ui);
  return {r.x + r.width * fx, r.y + r.height * fy};
}

// A hidden window of the default size that draws frames as fast as the test steps them, with
// no audio: for tests that set the scene up themselves.
inline platform::DesktopOptions HiddenFixedFrames() {
  platform::DesktopOptions options;
  options.hidden = true;
  options.vsync = false;
  options.targetFrameRate = 0;
  options.audio = false;
  options.resizable = false;
  return options;
}

// The window every screenshot test draws in: 1280x720, no audio.
inline platform::Result<std::unique_ptr<platform::DesktopApp>> CreateScreenApp() {
  platform::DesktopOptions desktop;
  desktop.width = 1280;
  desktop.height = 720;
  desktop.audio = false;
  return platform::DesktopApp::Create(desktop);
}

// Runs `atLeast` frames of 1/60 s, then more until `done`, each followed by a short wait on the
// network (`transport`: anything with Wait(milliseconds)). Only the wait for `done` has a time
// limit, ten seconds: answers take real time, while a slow software renderer on a busy machine
// must not fail the fixed frames.
template <class Transport>
bool Settle(platform::DesktopApp& app, Transport& transport, const std::function<bool()>& done,
            int atLeast = 1) {
  for (int i = 0; i < atLeast; ++i) {
    app.RunFrame(1.0f / 60.0f);
    transport.Wait(5);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    app.RunFrame(1.0f / 60.0f);
    transport.Wait(5);
  }
  return true;
}

}  // namespace kestrel::screen
