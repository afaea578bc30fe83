#pragma once

#include <cstdint>

#include "platform/base/DateTime.h"

namespace kestrel::platform {

// The device's wall clock and time zone. Everything that reads "now" goes through the current
// one, so tests (and the trusted-time logic) can move it.
class DeviceClock {
 public:
  virtual ~DeviceClock();
  virtual DateTime UtcNow() const = 0;
  // Seconds east of UTC that the local zone has at the given UTC moment.
  virtual int32_t UtcOffsetSeconds(DateTime utc) const = 0;
};

// The machine's real clock and its configured time zone.
class SystemDeviceClock : public DeviceClock {
 public:
  DateTime UtcNow() const override;
  int32_t UtcOffsetSeconds(DateTime utc) const override;
};

// A clock that only moves when told to; its zone has one fixed offset. Starts at
// 2025-01-01T00:00:00Z with offset 0.
class ManualDeviceClock : public DeviceClock {
 public:
  ManualDeviceClock();
  explicit ManualDeviceClock(DateTime utc, int32_t utcOffsetSeconds = 0);

  DateTime UtcNow() const override { return now_; }
  int32_t UtcOffsetSeconds(DateTime) const override { return offsetSeconds_; }

  // A Local or Unspecified moment is taken as UTC ticks all the same.
  void Set(DateTime utc);
  void Advance(TimeSpan span);
  void SetUtcOffsetSeconds(int32_t seconds) { offsetSeconds_ = seconds; }

 private:
  DateTime now_;
  int32_t offsetSeconds_ = 0;
};

// nullptr restores the system clock. The clock must outlive its use.
void SetDeviceClock(DeviceClock* clock);
const DeviceClock& CurrentDeviceClock();

// A manual device clock installed for the lifetime of this object; the previous clock comes
// back afterwards.
class ScopedDeviceClock : public ManualDeviceClock {
 public:
  ScopedDeviceClock();
  explicit ScopedDeviceClock(DateTime utc, int32_t utcOffsetSeconds = 0);
  ~ScopedDeviceClock() override;
  ScopedDeviceClock(const ScopedDeviceClock&) = delete;
  ScopedDeviceClock& operator=(const ScopedDeviceClock&) = delete;

 private:
  DeviceClock* previous_;
};

// Seconds since some fixed moment near the start of the process; never goes backwards and
// ignores changes of the wall clock.
class MonotonicClock {
 public:
  virtual ~MonotonicClock();
  virtual double Seconds() const = 0;
};

class SystemMonotonicClock : public MonotonicClock {
 public:
  double Seconds() const override;
};

class ManualMonotonicClock : public MonotonicClock {
 public:
  ManualMonotonicClock() = default;
  explicit ManualMonotonicClock(double seconds) : seconds_(seconds) {}

  double Seconds() const override { return seconds_; }
  void Set(double seconds) { seconds_ = seconds; }
  void Advance(double seconds) { seconds_ += seconds; }

 private:
  double seconds_ = 0;
};

void SetMonotonicClock(MonotonicClock* clock);
const MonotonicClock& CurrentMonotonicClock();

class ScopedMonotonicClock : public ManualMonotonicClock {
 public:
  explicit ScopedMonotonicClock(double seconds = 0);
  ~ScopedMonotonicClock() override;
  ScopedMonotonicClock(const ScopedMonotonicClock&) = delete;
  ScopedMonotonicClock& operator=(const ScopedMonotonicClock&) = delete;

 private:
  MonotonicClock* previous_;
};

}  // namespace kestrel::platform
