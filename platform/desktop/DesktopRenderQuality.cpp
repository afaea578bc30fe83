/*
 * Reads this machine's memory, processor and graphics details for the render quality base class
 * and passes its chosen settings on to the app. device() runs small text parsers over the /proc
 * and cpufreq reports; a missing file becomes empty text, which the parsers turn into 0. The Apply
 * methods only forward, so the app must outlive this object.
 */
#include "platform/desktop/DesktopRenderQuality.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

namespace {

// At most 1 MB of a system report: /proc files have no size, and nothing here needs more.
std::string ReadSystemFile(const char* path) {
  std::ifstream in(path);
  if (!in)
    return {};
  std::string text;
  text.resize(1 << 20);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // gcount is what was really read, so the 1 MiB buffer shrinks to the text and keeps no padding
  // zeros.
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Each line "key: value" of a report, in order.
template <class F>
void ForEachField(std::string_view text, F&& f) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a newline is still handled: substr took the rest, and the empty view
    // ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos)
      continue;
    f(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
}

// Parsing stops at the first character that is not part of the number, so "16318480 kB" gives
// 16318480. Leading spaces would make it fail, hence the trimming by callers; failed, non-finite
// and non-positive results become 0.
double LeadingNumber(std::string_view s) {
  double value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  return r.ec == std::errc() && std::isfinite(value) && value > 0 ? value : 0;
}

// Casting a double outside the int32_t range is undefined, so the clamp comes first. The cast
// drops the fraction: 16318480 kB is about 15936.02 MB and returns 15936.
int32_t ClampToInt(double v) {
  return static_cast<int32_t>(std::clamp(v, 0.0, 2147483647.0));
}

}  // namespace

int32_t MemoryMbFromMeminfo(std::string_view meminfo) {
  double mb = 0;
  ForEachField(meminfo, [&](std::string_view key, std::string_view value) {
    if (key == "MemTotal")
      mb = LeadingNumber(value) / 1024.0;
  });
  return ClampToInt(mb);
}

int32_t ProcessorMhzFromCpuinfo(std::string_view cpuinfo) {
  double best = 0;
  ForEachField(cpuinfo, [&](std::string_view key, std::string_view value) {
    if (key == "cpu MHz")
      best = std::max(best, LeadingNumber(value));
  });
  return ClampToInt(std::round(best));
}

// A text of 4200000 gives 4200.
int32_t ProcessorMhzFromCpufreq(std::string_view khz) {
  return ClampToInt(std::round(LeadingNumber(Trim(khz)) / 1000.0));
}

DesktopRenderQuality::DesktopRenderQuality(DesktopApp& app) : app_(app) {}

DeviceInfo DesktopRenderQuality::device() const {
  DeviceInfo info;
  info.systemMemorySize = MemoryMbFromMeminfo(ReadSystemFile("/proc/meminfo"));
  info.processorCount = static_cast<int32_t>(std::thread::hardware_concurrency());
  // The top frequency when the kernel reports it; the current one of the busiest core else.
  info.processorFrequency = ProcessorMhzFromCpufreq(
      ReadSystemFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"));
  if (info.processorFrequency == 0)
    info.processorFrequency = ProcessorMhzFromCpuinfo(ReadSystemFile("/proc/cpuinfo"));
  if (gl::GetString != nullptr) {
    if (const auto* r = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)))
      info.graphicsDeviceName = r;
  }
  return info;
}

void DesktopRenderQuality::ApplyPreset(const RenderPreset& preset, bool /*expensive*/) {
  app_.SetRenderPreset(preset);
}

void DesktopRenderQuality::ApplyTargetFrameRate(int fps) {
  app_.SetTargetFrameRate(fps);
}

void DesktopRenderQuality::ApplyVSync(bool on) {
  app_.SetVsync(on);
}

}  // namespace kestrel::platform
