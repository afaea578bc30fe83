#pragma once

#include <string>
#include <string_view>

#include "platform/present/RenderQuality.h"

namespace kestrel::platform {

class DesktopApp;

// The desktop's render quality: the device is this machine (memory and processor count from
// the system, the processor's top frequency, the GL renderer string as the graphics device),
// and a preset changes what the renderer draws (particle detail, screen effects) and the
// frame-rate limit goes to the app's loop. The app owns one while it runs.
class DesktopRenderQuality final : public RenderQuality {
 public:
  explicit DesktopRenderQuality(DesktopApp& app);

  DeviceInfo device() const override;

 protected:
  void ApplyPreset(const RenderPreset& preset, bool expensive) override;
  void ApplyTargetFrameRate(int fps) override;
  void ApplyVSync(bool on) override;

 private:
  DesktopApp& app_;
};

// Readers of the system's own reports, apart so they can be checked on sample texts.
// "MemTotal:  16318480 kB" of /proc/meminfo in MB; 0 when absent.
int32_t MemoryMbFromMeminfo(std::string_view meminfo);
// The highest "cpu MHz" of /proc/cpuinfo; 0 when absent.
int32_t ProcessorMhzFromCpuinfo(std::string_view cpuinfo);
// A cpufreq "cpuinfo_max_freq" text (kHz) in MHz; 0 when it is not a number.
int32_t ProcessorMhzFromCpufreq(std::string_view khz);

}  // namespace kestrel::platform
