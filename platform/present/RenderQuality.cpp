/*
 * Holds the chosen preset, frame-rate limit and vertical sync, and reaches the instance in use
 * through one static pointer. Each setter stores its value first, then passes it to a virtual
 * Apply hook that a front-end can override.
 */
#include "platform/present/RenderQuality.h"

#include <algorithm>

namespace kestrel::platform {

namespace {
RenderQuality*& Installed() {
  static RenderQuality* current = nullptr;
  return current;
}
}  // namespace

std::vector<RenderPreset> DefaultRenderPresets() {
  return {{"High", 1.0f, 1.0f, true, 2048},
          {"Medium", 0.85f, 0.6f, true, 1024},
          {"Low", 0.7f, 0.3f, false, 0}};
}

// The newest live instance is the current one; destroying it gives the previous one back.
RenderQuality::RenderQuality() : previous_(Installed()), presets_(DefaultRenderPresets()) {
  Installed() = this;
}

RenderQuality::~RenderQuality() {
  if (Installed() == this)
    Installed() = previous_;
}

RenderQuality& RenderQuality::Current() {
  if (RenderQuality* q = Installed())
    return *q;
  static RenderQuality headless;  // installs itself on first use
  return headless;
}

void RenderQuality::SetPreset(int index, bool applyExpensiveChanges) {
  // The constructor fills the list and nothing empties it, so the upper bound is never negative;
  // with three presets, 7 becomes 2 and -1 becomes 0.
  presetIndex_ = std::clamp(index, 0, static_cast<int>(presets_.size()) - 1);
  ApplyPreset(presets_[presetIndex_], applyExpensiveChanges);
}

void RenderQuality::SetTargetFrameRate(int fps) {
  targetFrameRate_ = std::max(0, fps);
  ApplyTargetFrameRate(targetFrameRate_);
}

void RenderQuality::SetVSync(bool on) {
  vsync_ = on;
  ApplyVSync(on);
}

}  // namespace kestrel::platform
