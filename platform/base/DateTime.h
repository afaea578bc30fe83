#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/TimeSpan.h"

namespace kestrel::platform {

enum class DateTimeKind { Unspecified, Utc, Local };

// A moment as ticks of 100 ns since 0001-01-01 00:00:00 in the proleptic Gregorian calendar,
// plus whether it is UTC, local wall time or unspecified. Comparisons look at the ticks only,
// as the game's own code expects. Arithmetic that would leave the calendar's range
// (0001-01-01 to 9999-12-31) saturates at MinValue or MaxValue instead of wrapping.
// Local time means the zone of the current device clock (see Clock.h).
class DateTime {
 public:
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  // ticks must lie in [0, kMaxTicks].
  DateTime(int64_t ticks, DateTimeKind kind);
  // The parts must form a real date and time; use TryCreate for values from outside.
  DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second,
           DateTimeKind kind = DateTimeKind::Unspecified);
  DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
           DateTimeKind kind = DateTimeKind::Unspecified);

  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return DateTime(kMaxTicks, DateTimeKind::Unspecified); }

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);

  int64_t Ticks() const { return ticks_; }
  DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int DayOfYear() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  // 0 = Sunday ... 6 = Saturday.
  int DayOfWeek() const;
  // Midnight of the same day, same kind.
  DateTime Date() const;
  TimeSpan TimeOfDay() const;

  DateTime AddTicks(int64_t ticks) const;
  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  // Calendar months and years; the day is clipped to the target month's length.
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }
  // Utc stays; Local and Unspecified are taken as local wall time and converted.
  DateTime ToUniversalTime() const;
  // Local stays; Utc and Unspecified are taken as UTC and converted.
  DateTime ToLocalTime() const;

  // "2025-03-01T18:04:05.1234567Z" for Utc, "...+03:30" for Local, no suffix for Unspecified.
  std::string ToRoundTripString() const;
  // Custom patterns: yyyy yy MM M MMM MMMM dd d ddd dddd HH H hh h mm m ss s f..fffffff
  // F..FFFFFFF tt K zzz, quoted literals and backslash escapes, any other character verbatim.
  // The standard one-letter forms "o" "s" "u" "d" "D" "t" "T" "g" "G" are understood too.
  std::string Format(std::string_view pattern) const;
  // "MM/dd/yyyy HH:mm:ss", the invariant default text.
  std::string ToString() const;

  // ISO 8601 ("2025-03-01", "2025-03-01T18:04", "...:05", "...:05.1234567", then optionally
  // "Z" for Utc or an offset such as "+03:30", which gives the moment as Local time) and
  // "MM/dd/yyyy HH:mm:ss" (month and day may have one digit, seconds and an AM/PM mark are
  // optional). Fractional seconds beyond 7 digits are cut. Surrounding blanks are ignored.
  static std::optional<DateTime> Parse(std::string_view text);
  // The text must match the pattern (as for Format) exactly. Without zone information in the
  // text the result has `kind`. With it ("Z" or an offset, read by K or zzz) the moment is
  // converted to UTC when kind is Utc, to local time when kind is Local, and for Unspecified
  // "Z" gives Utc and an offset gives Local (the same as Parse).
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                            DateTimeKind kind);

  // Through the current device clock.
  static DateTime UtcNow();
  static DateTime Now();
  static DateTime Today() { return Now().Date(); }

  static std::optional<DateTime> FromUnixSeconds(int64_t seconds);
  static std::optional<DateTime> FromUnixMilliseconds(int64_t milliseconds);
  // Whole seconds since 1970-01-01 UTC, rounded down. Local moments are converted to UTC
  // first; Unspecified ones are taken as UTC.
  int64_t ToUnixSeconds() const;
  int64_t ToUnixMilliseconds() const;

  friend TimeSpan operator-(const DateTime& a, const DateTime& b) {
    return TimeSpan(a.ticks_ - b.ticks_);
  }
  friend DateTime operator+(const DateTime& a, TimeSpan b) { return a.Add(b); }
  friend DateTime operator-(const DateTime& a, TimeSpan b) { return a.Add(-b); }
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ticks_ <=> b.ticks_;
  }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace kestrel::platform
