/*
 * Keeps one process-wide count of vibration requests and the latest length, clamped to 0..5000 ms,
 * until Reset zeroes both.
 */
#include "platform/present/Vibration.h"

#include <algorithm>

namespace kestrel::platform {

namespace {
int g_count = 0;
int32_t g_last = 0;
}  // namespace

void Vibration::Vibrate(int32_t milliseconds) {
  ++g_count;
  g_last = std::clamp<int32_t>(milliseconds, 0, 5000);
}

int Vibration::requestCount() {
  return g_count;
}
int32_t Vibration::lastMilliseconds() {
  return g_last;
}

void Vibration::Reset() {
  g_count = 0;
  g_last = 0;
}

}  // namespace kestrel::platform
