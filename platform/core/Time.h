#pragma once

#include <cstdint>

namespace kestrel::platform {

// The running engine's clocks. Scaled time stops while the time scale is 0; unscaled time does
// not. Inside FixedUpdate, deltaTime is the fixed step.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float time();
  static float unscaledTime();
  static float fixedTime();
  static float realtimeSinceStartup();
  static double timeAsDouble();
  static double unscaledTimeAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int64_t frameCount();
  static float maximumDeltaTime();
  static bool inFixedTimeStep();
};

}  // namespace kestrel::platform
