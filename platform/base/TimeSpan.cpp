/*
 * Builds time spans from amounts of days down to milliseconds, adds and subtracts them, and prints
 * them. The From functions scale a floating-point amount to ticks and pass it through
 * SaturatingTicks, while both binary operators go through SaturatingAdd, so these results stop at
 * the int64 limits instead of wrapping. ToString splits the stored tick count back into its parts.
 */
#include "platform/base/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kestrel::platform {
namespace {

// NaN becomes 0, and values out of range stop at the limits first, since llround has no defined
// result for them. Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int64_t SaturatingTicks(double ticks) {
  if (std::isnan(ticks))
    return 0;
  // 2^63 as a double; anything at or beyond it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (ticks >= kLimit)
    return std::numeric_limits<int64_t>::max();
  if (ticks <= -kLimit)
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(std::llround(ticks));
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t out;
  // A sum overflows only when both operands have the same sign, so the sign of b alone picks the
  // limit.
  if (__builtin_add_overflow(a, b, &out)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return out;
}

}  // namespace

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : ticks_(static_cast<int64_t>(days) * kTicksPerDay +
             static_cast<int64_t>(hours) * kTicksPerHour +
             static_cast<int64_t>(minutes) * kTicksPerMinute +
             static_cast<int64_t>(seconds) * kTicksPerSecond +
             static_cast<int64_t>(milliseconds) * kTicksPerMillisecond) {}

TimeSpan TimeSpan::FromDays(double days) {
  return TimeSpan(SaturatingTicks(days * kTicksPerDay));
}
TimeSpan TimeSpan::FromHours(double hours) {
  return TimeSpan(SaturatingTicks(hours * kTicksPerHour));
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
  return TimeSpan(SaturatingTicks(minutes * kTicksPerMinute));
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
  return TimeSpan(SaturatingTicks(seconds * kTicksPerSecond));
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
  return TimeSpan(SaturatingTicks(milliseconds * kTicksPerMillisecond));
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
  return TimeSpan(SaturatingAdd(a.ticks_, b.ticks_));
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
  // The lowest value has no positive counterpart to add, so a - min is worked out as a + max + 1:
  // a = -5 gives max - 4, and an a of 0 or more stops at max.
  if (b.ticks_ == std::numeric_limits<int64_t>::min()) {
    return TimeSpan(SaturatingAdd(SaturatingAdd(a.ticks_, std::numeric_limits<int64_t>::max()), 1));
  }
  return TimeSpan(SaturatingAdd(a.ticks_, -b.ticks_));
}

std::string TimeSpan::ToString() const {
  const bool negative = ticks_ < 0;
  // Work on the unsigned magnitude so the most negative span prints too.
  const uint64_t magnitude =
      negative ? static_cast<uint64_t>(-(ticks_ + 1)) + 1 : static_cast<uint64_t>(ticks_);
  // For -15,000,000 ticks the magnitude gives 0 days, 1 second and a fraction of 5,000,000,
  // printed as "-00:00:01.5000000". The day and fraction parts are left out when zero.
  const uint64_t days = magnitude / kTicksPerDay;
  const uint64_t rest = magnitude % kTicksPerDay;
  const unsigned hours = static_cast<unsigned>(rest / kTicksPerHour);
  const unsigned minutes = static_cast<unsigned>(rest / kTicksPerMinute % 60);
  const unsigned seconds = static_cast<unsigned>(rest / kTicksPerSecond % 60);
  const unsigned fraction = static_cast<unsigned>(rest % kTicksPerSecond);
  char buffer[64];
  int n = 0;
  if (negative)
    buffer[n++] = '-';
  if (days > 0)
    n += std::snprintf(buffer + n, sizeof buffer - n, "%llu.", (unsigned long long)days);
  n += std::snprintf(buffer + n, sizeof buffer - n, "%02u:%02u:%02u", hours, minutes, seconds);
  if (fraction > 0)
    std::snprintf(buffer + n, sizeof buffer - n, ".%07u", fraction);
  return buffer;
}

}  // namespace kestrel::platform
