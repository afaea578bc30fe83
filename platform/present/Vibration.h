#pragma once

#include <cstdint>

namespace kestrel::platform {

// Requests to vibrate the device. The front-end (or a phone port) performs them; tests read
// the count and the last length. Whether the player allows vibration is the game's rule.
class Vibration {
 public:
  static constexpr int32_t kDefaultMilliseconds = 40;

  static void Vibrate(int32_t milliseconds = kDefaultMilliseconds);
  static int requestCount();
  static int32_t lastMilliseconds();
  static void Reset();
};

}  // namespace kestrel::platform
