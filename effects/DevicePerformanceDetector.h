#pragma once

#include "platform/present/RenderQuality.h"

namespace kestrel {

// Scores the device once, on the very first start, so the render quality can be chosen before
// the player has said anything.
class DevicePerformanceDetector {
 public:
  // The sum of the memory, processor count, graphics device and processor frequency points.
  static int Score(const platform::DeviceInfo& device);
  // 2 (high) for a score of 10 or more, 1 (medium) for 6 to 9, 0 (low) below.
  static int GetPerformanceLevel(const platform::DeviceInfo& device);
  // Of the device the platform reports.
  static int GetPerformanceLevel();
};

}  // namespace kestrel
