/*
 * Supplies the current wall clock and monotonic clock through two replaceable global pointers,
 * where null stands for the system clock. The Current functions read a pointer on each call, so a
 * replacement takes effect for the next caller. The scoped clocks save the pointer, install
 * themselves and put the saved one back on destruction, so they must be destroyed in reverse order
 * of creation.
 */
#include "platform/base/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace kestrel::platform {
namespace {

std::atomic<DeviceClock*> g_deviceClock{nullptr};
std::atomic<MonotonicClock*> g_monotonicClock{nullptr};

// The instance is never deleted, so references to it stay valid even while other statics are being
// destroyed.
const SystemDeviceClock& SystemDevice() {
  static const SystemDeviceClock* clock = new SystemDeviceClock();
  return *clock;
}

const SystemMonotonicClock& SystemMonotonic() {
  static const SystemMonotonicClock* clock = new SystemMonotonicClock();
  return *clock;
}

}  // namespace

DeviceClock::~DeviceClock() = default;
MonotonicClock::~MonotonicClock() = default;

DateTime SystemDeviceClock::UtcNow() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // A tick is 100 ns: one millisecond is 1,000,000 ns and gives 10,000 ticks.
  const int64_t ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return DateTime(DateTime::kUnixEpochTicks + ticks, DateTimeKind::Utc);
}

int32_t SystemDeviceClock::UtcOffsetSeconds(DateTime utc) const {
  const std::time_t seconds = static_cast<std::time_t>(utc.ToUnixSeconds());
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr)
    return 0;
  return static_cast<int32_t>(local.tm_gmtoff);
}

ManualDeviceClock::ManualDeviceClock()
    : ManualDeviceClock(DateTime(2025, 1, 1, DateTimeKind::Utc)) {}

ManualDeviceClock::ManualDeviceClock(DateTime utc, int32_t utcOffsetSeconds)
    : now_(utc.WithKind(DateTimeKind::Utc)), offsetSeconds_(utcOffsetSeconds) {}

void ManualDeviceClock::Set(DateTime utc) {
  now_ = utc.WithKind(DateTimeKind::Utc);
}

void ManualDeviceClock::Advance(TimeSpan span) {
  now_ = now_.Add(span);
}

void SetDeviceClock(DeviceClock* clock) {
  g_deviceClock.store(clock);
}

const DeviceClock& CurrentDeviceClock() {
  // One load into a local keeps the null test and the dereference on the same pointer when another
  // thread replaces it.
  const DeviceClock* clock = g_deviceClock.load();
  return clock ? *clock : SystemDevice();
}

// previous_ is read before the installation; afterwards the global would hold this very object.
ScopedDeviceClock::ScopedDeviceClock() : previous_(g_deviceClock.load()) {
  SetDeviceClock(this);
}

ScopedDeviceClock::ScopedDeviceClock(DateTime utc, int32_t utcOffsetSeconds)
    : ManualDeviceClock(utc, utcOffsetSeconds), previous_(g_deviceClock.load()) {
  SetDeviceClock(this);
}

ScopedDeviceClock::~ScopedDeviceClock() {
  SetDeviceClock(previous_);
}

double SystemMonotonicClock::Seconds() const {
  // Set by the first call, so that call returns a value close to zero.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetMonotonicClock(MonotonicClock* clock) {
  g_monotonicClock.store(clock);
}

const MonotonicClock& CurrentMonotonicClock() {
  const MonotonicClock* clock = g_monotonicClock.load();
  return clock ? *clock : SystemMonotonic();
}

ScopedMonotonicClock::ScopedMonotonicClock(double seconds)
    : ManualMonotonicClock(seconds), previous_(g_monotonicClock.load()) {
  SetMonotonicClock(this);
}

ScopedMonotonicClock::~ScopedMonotonicClock() {
  SetMonotonicClock(previous_);
}

}  // namespace kestrel::platform
