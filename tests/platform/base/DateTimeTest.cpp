/*
 * Checks calendar time kept as 100-nanosecond ticks from the start of year 1, together with time
 * spans, text forms and replaceable clocks. Parsing and formatting turn text into ticks and back,
 * while Kind records whether a value is UTC, local or unspecified. Conversions between UTC and
 * local time read the zone offset from the current device clock, so tests that depend on it
 * install a ScopedDeviceClock before they convert or parse; the earlier clock returns when the
 * scope ends.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"

namespace kestrel::platform {
namespace {

constexpr int32_t kTehran = 3 * 3600 + 30 * 60;  // +03:30

TEST(DateTime, TicksCountFromYearOne) {
  EXPECT_EQ(DateTime::MinValue().Ticks(), 0);
  EXPECT_EQ(DateTime(1, 1, 1).Ticks(), 0);
  // 719162 days lie between the two dates, at 864,000,000,000 ticks a day.
  EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), 621355968000000000);
  EXPECT_EQ(DateTime::MaxValue().Ticks(), 3155378975999999999);
  EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).Ticks(), 3155378975999990000);
  // The remainder drops whole seconds: 250 ms is 2,500,000 ticks, plus the one added.
  EXPECT_EQ(DateTime(2025, 3, 1, 18, 4, 5, 250).AddTicks(1).Ticks() % 10'000'000, 2'500'001);
}

// Walks every day of the calendar and compares the tick arithmetic with plain counting.
TEST(DateTime, EveryDayOfTheCalendarRoundTrips) {
  int64_t ticks = 0;
  for (int year = 1; year <= 9999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const int days = DateTime::DaysInMonth(year, month);
      for (int day = 1; day <= days; ++day) {
        const DateTime date(ticks, DateTimeKind::Unspecified);
        if (date.Year() != year || date.Month() != month || date.Day() != day) {
          // FAIL leaves the test at the first wrong day; a slip would otherwise be reported again
          // for the days after it.
          FAIL() << "ticks " << ticks << " gave " << date.Year() << "-" << date.Month() << "-"
                 << date.Day() << ", expected " << year << "-" << month << "-" << day;
        }
        ticks += TimeSpan::kTicksPerDay;
      }
    }
  }
  // The last step lands on the midnight after 9999-12-31, one tick past the largest value, so no
  // day was missed or counted twice.
  EXPECT_EQ(ticks, DateTime::kMaxTicks + 1);
}

TEST(DateTime, CalendarFacts) {
  EXPECT_TRUE(DateTime::IsLeapYear(2024));
  EXPECT_TRUE(DateTime::IsLeapYear(2000));
  EXPECT_FALSE(DateTime::IsLeapYear(1900));
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
  EXPECT_FALSE(DateTime::TryCreate(2023, 2, 29));
  EXPECT_FALSE(DateTime::TryCreate(2025, 13, 1));
  EXPECT_FALSE(DateTime::TryCreate(2025, 1, 1, 24));
  EXPECT_FALSE(DateTime::TryCreate(10000, 1, 1));
  // Days of the week count from Sunday as 0 to Saturday as 6.
  EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), 1);       // Monday
  EXPECT_EQ(DateTime(2025, 3, 1).DayOfWeek(), 6);    // Saturday
  EXPECT_EQ(DateTime(2024, 12, 29).DayOfWeek(), 0);  // Sunday
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
}

TEST(DateTime, RoundTripFormWithSevenFractionalDigits) {
  const DateTime utc = DateTime(2025, 3, 1, 18, 4, 5, DateTimeKind::Utc).AddTicks(1234567);
  EXPECT_EQ(utc.ToRoundTripString(), "2025-03-01T18:04:05.1234567Z");
  const std::optional<DateTime> back = DateTime::Parse("2025-03-01T18:04:05.1234567Z");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Ticks(), utc.Ticks());
  EXPECT_EQ(back->Kind(), DateTimeKind::Utc);

  EXPECT_EQ(DateTime(2025, 3, 1, 18, 4, 5).ToRoundTripString(), "2025-03-01T18:04:05.0000000");
  EXPECT_EQ(DateTime::MinValue().ToRoundTripString(), "0001-01-01T00:00:00.0000000");
  EXPECT_EQ(DateTime::MaxValue().ToRoundTripString(), "9999-12-31T23:59:59.9999999");
  const auto min = DateTime::Parse("0001-01-01T00:00:00.0000000");
  ASSERT_TRUE(min);
  EXPECT_EQ(*min, DateTime::MinValue());
  EXPECT_EQ(min->Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(DateTime::Parse("9999-12-31T23:59:59.9999999Z")->Ticks(), DateTime::kMaxTicks);
}

TEST(DateTime, OffsetsConvertThroughTheLocalZone) {
  ScopedDeviceClock clock(DateTime(2025, 3, 1, DateTimeKind::Utc), kTehran);
  const DateTime local(2025, 3, 1, 21, 34, 5, DateTimeKind::Local);
  EXPECT_EQ(local.ToRoundTripString(), "2025-03-01T21:34:05.0000000+03:30");
  // 21:34:05 less 3:30 is 18:04:05. Equality compares ticks and not Kind, as the right side is
  // unspecified, so Kind is checked on its own.
  EXPECT_EQ(local.ToUniversalTime(), DateTime(2025, 3, 1, 18, 4, 5));
  EXPECT_EQ(local.ToUniversalTime().Kind(), DateTimeKind::Utc);

  // An offset in the text gives the same moment as local time.
  const auto fromUtc = DateTime::Parse("2025-03-01T18:04:05+00:00");
  ASSERT_TRUE(fromUtc);
  EXPECT_EQ(fromUtc->Kind(), DateTimeKind::Local);
  EXPECT_EQ(*fromUtc, local);
  // 23:04:05.5 is 04:04:05.5 UTC on the next day, and 3:30 more gives 07:34:05.5 in the local
  // zone.
  const auto fromWest = DateTime::Parse("2025-03-01T23:04:05.5-05:00");
  ASSERT_TRUE(fromWest);
  EXPECT_EQ(fromWest->Format("yyyy-MM-dd HH:mm:ss.fff"), "2025-03-02 07:34:05.500");
  EXPECT_EQ(DateTime::Parse("2025-03-01T18:04:05+0330")->ToUniversalTime(),
            DateTime(2025, 3, 1, 14, 34, 5));
  // Round trip of a local moment keeps the instant.
  EXPECT_EQ(*DateTime::Parse(local.ToRoundTripString()), local);

  const DateTime utc(2025, 3, 1, 22, 0, 0, DateTimeKind::Utc);
  // 22:00 plus 3:30 passes midnight, so the date has to move as well.
  EXPECT_EQ(utc.ToLocalTime(), DateTime(2025, 3, 2, 1, 30, 0));
  EXPECT_EQ(utc.ToLocalTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
}

TEST(DateTime, OtherForms) {
  const DateTime moment(2025, 3, 1, 8, 4, 5, 678);
  EXPECT_EQ(moment.Format("yyyy-MM-dd"), "2025-03-01");
  EXPECT_EQ(moment.Format("MM/dd/yyyy HH:mm:ss"), "03/01/2025 08:04:05");
  EXPECT_EQ(moment.ToString(), "03/01/2025 08:04:05");
  EXPECT_EQ(moment.Format("d MMM yy, h:mm tt"), "1 Mar 25, 8:04 AM");
  // Quotes and the backslash keep letters literal; without the backslash the h would be read as an
  // hour field.
  EXPECT_EQ(moment.Format("dddd 'at' HH\\h"), "Saturday at 08h");
  // F drops trailing zeros, unlike f: 678 ms is .6780000 and prints as .678. When no digit is
  // left, the point goes too, as the next check shows.
  EXPECT_EQ(moment.Format("ss.FFFFFFF"), "05.678");
  EXPECT_EQ(DateTime(2025, 3, 1).Format("HH:mm:ss.FFF"), "00:00:00");
  EXPECT_EQ(moment.Format("s"), "2025-03-01T08:04:05");

  const auto us = DateTime::Parse("03/01/2025 18:04:05");
  ASSERT_TRUE(us);
  EXPECT_EQ(*us, DateTime(2025, 3, 1, 18, 4, 5));
  EXPECT_EQ(us->Kind(), DateTimeKind::Unspecified);
  EXPECT_EQ(*DateTime::Parse("3/1/2025 6:04:05 PM"), DateTime(2025, 3, 1, 18, 4, 5));
  // 12 AM is hour 0, so the hour cannot be taken as written.
  EXPECT_EQ(*DateTime::Parse("3/1/2025 12:00:00 AM"), DateTime(2025, 3, 1));
  EXPECT_EQ(*DateTime::Parse(" 2025-03-01 "), DateTime(2025, 3, 1));
  EXPECT_EQ(*DateTime::Parse("2025-03-01T18:04"), DateTime(2025, 3, 1, 18, 4, 0));
  // Digits past the seventh are cut.
  EXPECT_EQ(DateTime::Parse("2025-03-01T18:04:05.123456789Z")->Ticks() % 10'000'000, 1234567);
}

TEST(DateTime, ParseRefusesMalformedText) {
  // The earlier entries are malformed or out of range; 13:00:00 PM, for one, puts a 24-hour value
  // beside a 12-hour mark. The last is well formed, but taking off its offset gives 23:00 on the
  // day before year 1, which has no tick value.
  for (const char* bad :
       {"", "2025", "2025-02-30", "2025-13-01", "2025-03-01T24:00:00", "2025-03-01T18:60",
        "2025-03-01T18:04:05Zjunk", "2025-3-1", "13/01/2025 00:00:00", "03/01/2025 13:00:00 PM",
        "2025-03-01T18:04:05+15:00", "0000-01-01", "2025-03-01T18:04:05.", "yesterday",
        "0001-01-01T00:00:00+01:00"}) {
    EXPECT_FALSE(DateTime::Parse(bad)) << bad;
  }
}

TEST(DateTime, ParseExact) {
  const auto day = DateTime::ParseExact("2025-03-01", "yyyy-MM-dd", DateTimeKind::Utc);
  ASSERT_TRUE(day);
  EXPECT_EQ(*day, DateTime(2025, 3, 1));
  EXPECT_EQ(day->Kind(), DateTimeKind::Utc);
  EXPECT_FALSE(DateTime::ParseExact("2025-3-01", "yyyy-MM-dd", DateTimeKind::Utc));
  EXPECT_FALSE(DateTime::ParseExact("2025-03-01 ", "yyyy-MM-dd", DateTimeKind::Utc));
  EXPECT_EQ(*DateTime::ParseExact("03/01/2025 18:04:05", "MM/dd/yyyy HH:mm:ss",
                                  DateTimeKind::Unspecified),
            DateTime(2025, 3, 1, 18, 4, 5));
  const auto round = DateTime::ParseExact("2025-03-01T18:04:05.1234567Z", "o", DateTimeKind::Utc);
  ASSERT_TRUE(round);
  EXPECT_EQ(round->Kind(), DateTimeKind::Utc);
  ScopedDeviceClock clock(DateTime(2025, 1, 1), kTehran);
  const auto withOffset =
      DateTime::ParseExact("2025-03-01 18:04 +03:30", "yyyy-MM-dd HH:mm zzz", DateTimeKind::Utc);
  ASSERT_TRUE(withOffset);
  // 18:04 at +03:30 is 14:34 UTC; the offset in the text is applied, not just skipped.
  EXPECT_EQ(*withOffset, DateTime(2025, 3, 1, 14, 34, 0));
  EXPECT_EQ(withOffset->Kind(), DateTimeKind::Utc);
}

TEST(DateTime, ArithmeticSaturatesAtTheCalendarEnds) {
  const DateTime start(2025, 1, 31, 12, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(start.AddDays(1.5), DateTime(2025, 2, 2));
  EXPECT_EQ(start.AddSeconds(-43200), DateTime(2025, 1, 31));
  EXPECT_EQ(start.AddHours(12).Kind(), DateTimeKind::Utc);
  // February 2025 has no 31st, so the day drops to the 28th and the time of day stays.
  EXPECT_EQ(start.AddMonths(1), DateTime(2025, 2, 28, 12, 0, 0));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  EXPECT_EQ((DateTime(2025, 3, 2) - DateTime(2025, 3, 1)).TotalDays(), 1.0);
  EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddSeconds(-1), DateTime::MinValue());
  // This amount is far beyond a 64-bit tick count, so it has to be limited before the conversion
  // to an integer, which would be undefined in C++.
  EXPECT_EQ(DateTime::MinValue().AddDays(1e300), DateTime::MaxValue());
  EXPECT_EQ(start.Date(), DateTime(2025, 1, 31));
  EXPECT_LT(DateTime(2025, 1, 1), DateTime(2025, 1, 2));
}

TEST(DateTime, UnixSeconds) {
  EXPECT_EQ(*DateTime::FromUnixSeconds(0), DateTime(1970, 1, 1));
  EXPECT_EQ(DateTime::FromUnixSeconds(0)->Kind(), DateTimeKind::Utc);
  EXPECT_EQ(DateTime::FromUnixSeconds(1740852245)->ToRoundTripString(),
            "2025-03-01T18:04:05.0000000Z");
  EXPECT_EQ(DateTime(2025, 3, 1, 18, 4, 5, DateTimeKind::Utc).ToUnixSeconds(), 1740852245);
  // Half a second before 1970 rounds down to -1; plain integer division would cut toward zero and
  // give 0.
  EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixSeconds(), -1);
  EXPECT_FALSE(DateTime::FromUnixSeconds(253402300800));  // 10000-01-01
  EXPECT_TRUE(DateTime::FromUnixSeconds(253402300799));
  // -62135596800 is the first second of year 1, so this is one second too early.
  EXPECT_FALSE(DateTime::FromUnixSeconds(-62135596801));
  // Turning this into ticks would overflow, so the range has to be checked on the seconds first.
  EXPECT_FALSE(DateTime::FromUnixSeconds(std::numeric_limits<int64_t>::min()));
}

TEST(DateTime, ClockIsInjectable) {
  {
    ScopedDeviceClock clock(DateTime(2025, 3, 1, 18, 0, 0, DateTimeKind::Utc), kTehran);
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2025, 3, 1, 18, 0, 0));
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now(), DateTime(2025, 3, 1, 21, 30, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
    clock.Advance(TimeSpan::FromHours(3));
    // Local time is now 00:30 on 2 March while UTC is still at 21:00 on 1 March, so Today has to
    // follow the local date.
    EXPECT_EQ(DateTime::Today(), DateTime(2025, 3, 2));
    {
      ScopedDeviceClock inner(DateTime(2000, 1, 1, DateTimeKind::Utc));
      EXPECT_EQ(DateTime::UtcNow().Year(), 2000);
    }
    // The outer clock is back with its three hours kept.
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2025, 3, 1, 21, 0, 0));
  }
  // Back on the real clock.
  EXPECT_GT(DateTime::UtcNow().Year(), 2020);

  ScopedMonotonicClock monotonic(5.0);
  EXPECT_EQ(CurrentMonotonicClock().Seconds(), 5.0);
  monotonic.Advance(0.25);
  EXPECT_EQ(CurrentMonotonicClock().Seconds(), 5.25);
}

TEST(TimeSpan, ConversionsAndText) {
  EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);
  EXPECT_EQ(TimeSpan::FromMinutes(12).TotalSeconds(), 720.0);
  EXPECT_EQ(TimeSpan::FromDays(1).TotalHours(), 24.0);
  EXPECT_EQ(TimeSpan::FromMilliseconds(1).Ticks(), 10'000);
  const TimeSpan span(1, 2, 3, 4, 500);
  EXPECT_EQ(span.ToString(), "1.02:03:04.5000000");
  EXPECT_EQ((-span).ToString(), "-1.02:03:04.5000000");
  // The day part and the fraction are left out when they are zero.
  EXPECT_EQ(TimeSpan::FromMinutes(12).ToString(), "00:12:00");
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Milliseconds(), 500);
  EXPECT_EQ(TimeSpan::FromHours(1) + TimeSpan::FromMinutes(30), TimeSpan::FromMinutes(90));
  EXPECT_LT(TimeSpan::FromSeconds(1), TimeSpan::FromSeconds(2));
  // Spans that do not fit are held at the largest tick count.
  EXPECT_EQ(TimeSpan::FromSeconds(1e300).Ticks(), std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace kestrel::platform
