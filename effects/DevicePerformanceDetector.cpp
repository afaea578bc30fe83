/*
 * Adds up points for memory, processor count, graphics chip and clock rate, then maps the sum to a
 * level. The sum runs from 1, because an unmatched graphics name still earns a point, up to 11.
 */
#include "effects/DevicePerformanceDetector.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <string>

namespace kestrel {

namespace {

// The static is compiled once, at the first call, and then reused.
const std::regex& HighPattern() {
  static const std::regex pattern("adreno 7|mali-g7|mali-g8|xclipse|apple");
  return pattern;
}

const std::regex& MiddlePattern() {
  static const std::regex pattern("adreno 6|mali-g5|mali-g6");
  return pattern;
}

}  // namespace

int DevicePerformanceDetector::Score(const platform::DeviceInfo& device) {
  int score = 0;
  const int32_t memory = device.systemMemorySize;
  score += memory > 9999 ? 3 : memory >= 6000 ? 2 : memory >= 4000 ? 1 : 0;
  const int32_t cores = device.processorCount;
  score += cores >= 8 ? 2 : cores >= 6 ? 1 : 0;
  std::string name = device.graphicsDeviceName;
  // The patterns are lower case, so the name must be too. The unsigned char parameter matters
  // because tolower is undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  score += std::regex_search(name, HighPattern())     ? 4
           : std::regex_search(name, MiddlePattern()) ? 2
                                                      : 1;
  const int32_t mhz = device.processorFrequency;
  score += mhz >= 2500 ? 2 : mhz >= 1800 ? 1 : 0;
  return score;
}

int DevicePerformanceDetector::GetPerformanceLevel(const platform::DeviceInfo& device) {
  const int score = Score(device);
  // For example, 8192 of memory (2), 8 processors (2), "Mali-G715" (4) and 2800 MHz (2) make 10,
  // which is level 2.
  return score >= 10 ? 2 : score >= 6 ? 1 : 0;
}

int DevicePerformanceDetector::GetPerformanceLevel() {
  return GetPerformanceLevel(platform::RenderQuality::Current().device());
}

}  // namespace kestrel
