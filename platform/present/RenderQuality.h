#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::platform {

// What the machine is, as far as choosing a render quality cares.
struct DeviceInfo {
  int32_t systemMemorySize = 0;  // MB
  int32_t processorCount = 0;
  int32_t processorFrequency = 0;  // MHz, 0 when unknown
  std::string graphicsDeviceName;  // the graphics driver's name of the device
};

// One render-quality preset: what the front-end draws at that level.
struct RenderPreset {
  std::string name;
  float resolutionScale = 1.0f;  // share of the window's size the 3D scene is drawn at
  float effectDetail = 1.0f;     // share of the particles drawn
  bool screenEffects = true;     // full-screen effects (flashes, overlays) drawn
  // Pixels a side of the sun's shadow map; 0 draws a soft dark disc under each unit instead.
  int shadowMapSize = 2048;
};

// The platform's render-quality settings: a list of presets ordered from the highest (0) to
// the lowest, the chosen one, the frame-rate limit and vertical sync. The front-end installs
// its own (which applies them to what it draws and reads the device from the machine); until
// then Current() is a headless one that only keeps the values, which is what tests look at.
class RenderQuality {
 public:
  RenderQuality();
  virtual ~RenderQuality();
  RenderQuality(const RenderQuality&) = delete;
  RenderQuality& operator=(const RenderQuality&) = delete;

  static RenderQuality& Current();

  virtual DeviceInfo device() const { return headlessDevice; }

  const std::vector<RenderPreset>& presets() const { return presets_; }
  int presetIndex() const { return presetIndex_; }
  const RenderPreset& preset() const { return presets_[presetIndex_]; }
  // An index outside the list is clamped to it. `applyExpensiveChanges` also applies the
  // changes that rebuild render targets (the resolution scale); without it they wait.
  void SetPreset(int index, bool applyExpensiveChanges = true);

  // Frames per second the front-end waits for when vertical sync is off; 0 means no limit.
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps);
  bool vsync() const { return vsync_; }
  void SetVSync(bool on);

  // The device a headless run reports (tests set it).
  DeviceInfo headlessDevice;

 protected:
  // What a front-end does when a value changes.
  virtual void ApplyPreset(const RenderPreset& /*preset*/, bool /*expensive*/) {}
  virtual void ApplyTargetFrameRate(int /*fps*/) {}
  virtual void ApplyVSync(bool /*on*/) {}

 private:
  RenderQuality* previous_ = nullptr;
  std::vector<RenderPreset> presets_;
  int presetIndex_ = 0;
  int targetFrameRate_ = 60;
  bool vsync_ = true;
};

// The default presets: "High", "Medium", "Low".
std::vector<RenderPreset> DefaultRenderPresets();

}  // namespace kestrel::platform
