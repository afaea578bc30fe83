/*
 * Converts between calendar parts, text, Unix time and a tick count that starts at 0001-01-01,
 * tagged with a kind of Utc, Local or Unspecified. DateToTicks and CivilFromTicks are the two
 * directions of the calendar arithmetic, and the date parts, formatter and parsers build on them.
 * Conversions between UTC and local time ask CurrentDeviceClock for the offset, so replacing that
 * clock changes their results. Adding saturates at the ends of the range, while parsing and the
 * checked factories return nullopt for a value that does not fit.
 */
#include "platform/base/DateTime.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/base/Clock.h"

namespace kestrel::platform {
namespace {

constexpr int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
constexpr int64_t kTicksPerHour = TimeSpan::kTicksPerHour;
constexpr int64_t kTicksPerMinute = TimeSpan::kTicksPerMinute;
constexpr int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
constexpr int64_t kTicksPerMillisecond = TimeSpan::kTicksPerMillisecond;

// Entry m counts the days before month m + 1, so entry m minus entry m - 1 is the length of month
// m. The thirteenth entry, the whole year, ends the month search in CivilFromTicks.
constexpr std::array<int, 13> kDaysToMonth365 = {0,   31,  59,  90,  120, 151, 181,
                                                 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0,   31,  60,  91,  121, 152, 182,
                                                 213, 244, 274, 305, 335, 366};

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<std::string_view, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

int64_t ClampTicks(int64_t ticks) {
  if (ticks < 0)
    return 0;
  if (ticks > DateTime::kMaxTicks)
    return DateTime::kMaxTicks;
  return ticks;
}

// Keeps the sum within DateTime's range. On 64-bit overflow the sign of delta tells which end was
// passed; adding the largest int64_t to a positive base gives kMaxTicks.
int64_t AddTicksSaturating(int64_t base, int64_t delta) {
  int64_t out;
  if (__builtin_add_overflow(base, delta, &out))
    return delta > 0 ? DateTime::kMaxTicks : 0;
  return ClampTicks(out);
}

int64_t TicksFromDouble(double value, int64_t scale) {
  const double ticks = value * static_cast<double>(scale);
  // NaN must go first: it fails both comparisons below and would reach llround.
  if (std::isnan(ticks))
    return 0;
  // As a double this literal rounds up to 2^63, one above the largest int64_t, so >= leaves only
  // values that llround can return.
  constexpr double kLimit = 9223372036854775807.0;
  if (ticks >= kLimit)
    return std::numeric_limits<int64_t>::max();
  if (ticks <= -kLimit)
    return std::numeric_limits<int64_t>::min();
  return std::llround(ticks);
}

std::optional<int64_t> DateToTicks(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12)
    return std::nullopt;
  // The month must be checked before this line, since DaysInMonth indexes its table with it.
  if (day < 1 || day > DateTime::DaysInMonth(year, month))
    return std::nullopt;
  const auto& days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  const int64_t y = year - 1;
  // Whole years before this one give 365 days each plus their leap days; the table adds the months
  // and `day` the rest. For 2024-03-01, y is 2023: 738395 + 505 - 20 + 5 + 60 + 1 - 1 = 738945
  // days after 0001-01-01.
  const int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
  return n * kTicksPerDay;
}

std::optional<int64_t> TimeToTicks(int hour, int minute, int second, int64_t fractionTicks) {
  // Second 60 and hour 24 are refused, so a valid result stays below one day.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  if (fractionTicks < 0 || fractionTicks >= kTicksPerSecond)
    return std::nullopt;
  return hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond + fractionTicks;
}

struct Civil {
  int year;
  int month;
  int day;
  int dayOfYear;
};

// Undoes DateToTicks by taking off the largest cycles first: 146097 days make 400 years, 36524 a
// century, 1461 four years. Day 738945 leaves 8460 after five 400-year cycles, 1155 after five
// 4-year ones and 60 after three years, so the year is 2000 + 20 + 3 + 1 = 2024, and 60 in the
// leap table is 1 March.
Civil CivilFromTicks(int64_t ticks) {
  int64_t n = ticks / kTicksPerDay;
  const int64_t y400 = n / 146097;
  n -= y400 * 146097;
  int64_t y100 = n / 36524;
  // Day 146096, the end of year 400, divides to exactly 4 centuries; without the cap it would
  // count as year 401.
  if (y100 == 4)
    y100 = 3;  // the last day of a 400-year cycle
  n -= y100 * 36524;
  const int64_t y4 = n / 1461;
  n -= y4 * 1461;
  int64_t y1 = n / 365;
  // 1460 / 365 is 4, which would put 31 December into the next year.
  if (y1 == 4)
    y1 = 3;  // the last day of a leap cycle
  n -= y1 * 365;
  Civil civil{};
  civil.year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  civil.dayOfYear = static_cast<int>(n) + 1;
  const auto& days = DateTime::IsLeapYear(civil.year) ? kDaysToMonth366 : kDaysToMonth365;
  int month = 1;
  while (n >= days[month]) ++month;
  civil.month = month;
  civil.day = static_cast<int>(n - days[month - 1]) + 1;
  return civil;
}

int32_t OffsetSecondsForUtc(int64_t utcTicks) {
  return CurrentDeviceClock().UtcOffsetSeconds(DateTime(utcTicks, DateTimeKind::Utc));
}

// Say the zone moves from +1h to +2h at 01:00 UTC. Local 01:30 is first looked up as if it were
// UTC and gets +2h, giving 23:30 the day before; the offset there is +1h, so the result is 00:30
// UTC.
int64_t LocalToUtcTicks(int64_t localTicks) {
  // The zone's rule is keyed by the UTC moment; a second look settles moments near a change.
  const int32_t guess = OffsetSecondsForUtc(localTicks);
  const int64_t first = AddTicksSaturating(localTicks, -int64_t{guess} * kTicksPerSecond);
  const int32_t offset = OffsetSecondsForUtc(first);
  return AddTicksSaturating(localTicks, -int64_t{offset} * kTicksPerSecond);
}

void AppendNumber(std::string& out, int64_t value, int minDigits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%0*lld", minDigits, static_cast<long long>(value));
  out += buffer;
}

// 19800 seconds print as +5 in style 1, +05 in style 2 and +05:30 otherwise. The sign is written
// separately from the absolute value, and seconds below a full minute are dropped.
void AppendOffset(std::string& out, int32_t offsetSeconds, int style) {
  out += offsetSeconds < 0 ? '-' : '+';
  const int32_t minutes = std::abs(offsetSeconds) / 60;
  if (style == 1) {
    AppendNumber(out, minutes / 60, 1);
  } else if (style == 2) {
    AppendNumber(out, minutes / 60, 2);
  } else {
    AppendNumber(out, minutes / 60, 2);
    out += ':';
    AppendNumber(out, minutes % 60, 2);
  }
}

// The invariant culture's standard one-letter patterns.
std::string_view ExpandStandard(std::string_view pattern) {
  // A longer pattern, or a single letter with no standard meaning here, comes back unchanged and
  // is read as a custom pattern.
  if (pattern.size() != 1)
    return pattern;
  switch (pattern[0]) {
    case 'o':
    case 'O':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 's':
      return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 'u':
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'd':
      return "MM/dd/yyyy";
    case 'D':
      return "dddd, dd MMMM yyyy";
    case 't':
      return "HH:mm";
    case 'T':
      return "HH:mm:ss";
    case 'g':
      return "MM/dd/yyyy HH:mm";
    case 'G':
      return "MM/dd/yyyy HH:mm:ss";
    default:
      return pattern;
  }
}

// `at` must be inside the pattern; the result is then at least 1, which keeps the callers' loops
// moving.
size_t RunLength(std::string_view pattern, size_t at) {
  size_t end = at;
  while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
  return end - at;
}

int32_t OffsetOf(const DateTime& moment) {
  switch (moment.Kind()) {
    case DateTimeKind::Utc:
      return 0;
    case DateTimeKind::Local:
    case DateTimeKind::Unspecified:
      // An Unspecified moment is taken as local time here, since ToUniversalTime treats it so.
      return OffsetSecondsForUtc(moment.ToUniversalTime().Ticks());
  }
  return 0;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) : ticks_(ticks), kind_(kind) {
  // With asserts compiled out nothing checks the range, so the caller must have done it.
  assert(ticks >= 0 && ticks <= kMaxTicks && "DateTime ticks out of range");
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second,
                   DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  const std::optional<DateTime> made =
      TryCreate(year, month, day, hour, minute, second, millisecond, kind);
  assert(made && "DateTime built from parts that are not a real date and time");
  // With asserts compiled out, impossible parts become tick 0, which is 0001-01-01; TryCreate is
  // the way to learn of them.
  ticks_ = made ? made->ticks_ : 0;
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
  if (millisecond < 0 || millisecond > 999)
    return std::nullopt;
  const auto date = DateToTicks(year, month, day);
  const auto time = TimeToTicks(hour, minute, second, millisecond * kTicksPerMillisecond);
  if (!date || !time)
    return std::nullopt;
  return DateTime(*date + *time, kind);
}

bool DateTime::IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
  assert(month >= 1 && month <= 12 && "DaysInMonth month out of range");
  const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  return days[month] - days[month - 1];
}

int DateTime::Year() const {
  return CivilFromTicks(ticks_).year;
}
int DateTime::Month() const {
  return CivilFromTicks(ticks_).month;
}
int DateTime::Day() const {
  return CivilFromTicks(ticks_).day;
}
int DateTime::DayOfYear() const {
  return CivilFromTicks(ticks_).dayOfYear;
}
int DateTime::Hour() const {
  return static_cast<int>(ticks_ / kTicksPerHour % 24);
}
int DateTime::Minute() const {
  return static_cast<int>(ticks_ / kTicksPerMinute % 60);
}
int DateTime::Second() const {
  return static_cast<int>(ticks_ / kTicksPerSecond % 60);
}
int DateTime::Millisecond() const {
  return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000);
}
// 0001-01-01 was a Monday.
int DateTime::DayOfWeek() const {
  // Sunday is 0, so day 0, a Monday, has to yield 1.
  return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7);
}
DateTime DateTime::Date() const {
  return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_);
}
TimeSpan DateTime::TimeOfDay() const {
  return TimeSpan(ticks_ % kTicksPerDay);
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  return DateTime(AddTicksSaturating(ticks_, ticks), kind_);
}
DateTime DateTime::AddMilliseconds(double ms) const {
  // Fractions count and are rounded to the nearest tick: 0.5 ms is 5000 ticks.
  return AddTicks(TicksFromDouble(ms, kTicksPerMillisecond));
}
DateTime DateTime::AddSeconds(double s) const {
  return AddTicks(TicksFromDouble(s, kTicksPerSecond));
}
DateTime DateTime::AddMinutes(double m) const {
  return AddTicks(TicksFromDouble(m, kTicksPerMinute));
}
DateTime DateTime::AddHours(double h) const {
  return AddTicks(TicksFromDouble(h, kTicksPerHour));
}
DateTime DateTime::AddDays(double d) const {
  return AddTicks(TicksFromDouble(d, kTicksPerDay));
}

DateTime DateTime::AddMonths(int months) const {
  const Civil civil = CivilFromTicks(ticks_);
  // Months are counted from year 0, with January as remainder 0. 2024-01-31 plus one gives 24289,
  // that is year 2024 and remainder 1, February; the day is cut from 31 to 29. The time of day is
  // kept.
  const int64_t total = int64_t{civil.year} * 12 + (civil.month - 1) + months;
  // Below 12 the year would be 0 or less.
  if (total < 12)
    return DateTime(0, kind_);
  if (total >= int64_t{10000} * 12)
    return DateTime(kMaxTicks, kind_);
  const int year = static_cast<int>(total / 12);
  const int month = static_cast<int>(total % 12) + 1;
  const int day = std::min(civil.day, DaysInMonth(year, month));
  return DateTime(*DateToTicks(year, month, day) + ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  // The bound keeps years * 12 within int; anything beyond it would leave the range anyway.
  if (years > 10000 || years < -10000)
    return DateTime(years > 0 ? kMaxTicks : 0, kind_);
  return AddMonths(years * 12);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc)
    return *this;
  // Unspecified ticks are read as local time here, but ToLocalTime below reads them as UTC, so
  // give a moment its kind before converting.
  return DateTime(LocalToUtcTicks(ticks_), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local)
    return *this;
  const int32_t offset = OffsetSecondsForUtc(ticks_);
  return DateTime(AddTicksSaturating(ticks_, int64_t{offset} * kTicksPerSecond),
                  DateTimeKind::Local);
}

std::string DateTime::ToRoundTripString() const {
  return Format("o");
}

std::string DateTime::ToString() const {
  return Format("G");
}

std::string DateTime::Format(std::string_view patternIn) const {
  const std::string_view pattern = ExpandStandard(patternIn);
  const Civil civil = CivilFromTicks(ticks_);
  const int fraction = static_cast<int>(ticks_ % kTicksPerSecond);
  std::string out;
  out.reserve(pattern.size() + 16);
  // Each branch moves i itself: letters by the whole run, other characters past what they
  // consumed. A run's length chooses the width or the form, as with M, MM, MMM and MMMM.
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const size_t run = RunLength(pattern, i);
    switch (c) {
      case 'y':
        if (run <= 2) {
          AppendNumber(out, civil.year % 100, static_cast<int>(run));
        } else {
          AppendNumber(out, civil.year, static_cast<int>(run));
        }
        i += run;
        continue;
      case 'M':
        if (run >= 4) {
          out += kMonthNames[civil.month - 1];
        } else if (run == 3) {
          out += kMonthNames[civil.month - 1].substr(0, 3);
        } else {
          AppendNumber(out, civil.month, static_cast<int>(run));
        }
        i += run;
        continue;
      case 'd':
        if (run >= 4) {
          out += kDayNames[DayOfWeek()];
        } else if (run == 3) {
          out += kDayNames[DayOfWeek()].substr(0, 3);
        } else {
          AppendNumber(out, civil.day, static_cast<int>(run));
        }
        i += run;
        continue;
      case 'H':
        AppendNumber(out, Hour(), run >= 2 ? 2 : 1);
        i += run;
        continue;
      case 'h': {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = Hour() % 12 == 0 ? 12 : Hour() % 12;
        AppendNumber(out, hour12, run >= 2 ? 2 : 1);
        i += run;
        continue;
      }
      case 'm':
        AppendNumber(out, Minute(), run >= 2 ? 2 : 1);
        i += run;
        continue;
      case 's':
        AppendNumber(out, Second(), run >= 2 ? 2 : 1);
        i += run;
        continue;
      case 'f':
      case 'F': {
        const int digits = static_cast<int>(std::min<size_t>(run, 7));
        std::string text;
        AppendNumber(text, fraction, 7);
        // Digits are cut, not rounded: 9999999 with fff prints 999. With F trailing zeros go too,
        // so 1200000 with FFF prints 12; if nothing is left, the point already written is removed.
        text.resize(static_cast<size_t>(digits));
        if (c == 'F') {
          while (!text.empty() && text.back() == '0') text.pop_back();
          if (text.empty() && !out.empty() && out.back() == '.')
            out.pop_back();
        }
        out += text;
        i += run;
        continue;
      }
      case 't':
        if (run == 1) {
          out += Hour() < 12 ? 'A' : 'P';
        } else {
          out += Hour() < 12 ? "AM" : "PM";
        }
        i += run;
        continue;
      case 'K':
        // An Unspecified moment prints nothing for K, so the text claims no zone.
        if (kind_ == DateTimeKind::Utc) {
          out += 'Z';
        } else if (kind_ == DateTimeKind::Local) {
          AppendOffset(out, OffsetOf(*this), 3);
        }
        i += run;
        continue;
      case 'z':
        AppendOffset(out, OffsetOf(*this), static_cast<int>(std::min<size_t>(run, 3)));
        i += run;
        continue;
      case '\'':
      case '"': {
        size_t end = i + 1;
        // Text between quotes is copied as it stands, with a backslash escaping the next
        // character. A missing end quote takes the rest of the pattern.
        while (end < pattern.size() && pattern[end] != c) {
          if (pattern[end] == '\\' && end + 1 < pattern.size())
            ++end;
          out += pattern[end];
          ++end;
        }
        i = end + 1;
        continue;
      }
      case '\\':
        if (i + 1 < pattern.size())
          out += pattern[i + 1];
        i += 2;
        continue;
      // "d" alone is a standard pattern for the whole date, but "%d" has two characters, so
      // ExpandStandard leaves it alone and just the day is printed.
      case '%':
        ++i;  // marks a one-letter custom pattern; prints nothing
        continue;
      default:
        out += c;
        ++i;
        continue;
    }
  }
  return out;
}

namespace {

// A cursor over the text being parsed.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  size_t pos() const { return pos_; }
  void Skip() { ++pos_; }

  bool Consume(char c) {
    // The AtEnd test matters when c is NUL: Peek returns NUL at the end, and the cursor would step
    // past the text.
    if (Peek() != c || AtEnd())
      return false;
    ++pos_;
    return true;
  }

  // `word` must be upper case, as only the text is folded, and only for ASCII letters. The cursor
  // moves on a full match alone.
  bool ConsumeNoCase(std::string_view word) {
    if (text_.size() - pos_ < word.size())
      return false;
    for (size_t i = 0; i < word.size(); ++i) {
      char a = text_[pos_ + i];
      if (a >= 'a' && a <= 'z')
        a = static_cast<char>(a - 'a' + 'A');
      if (a != word[i])
        return false;
    }
    pos_ += word.size();
    return true;
  }

  // Between minDigits and maxDigits decimal digits; false when fewer are present.
  bool Digits(size_t minDigits, size_t maxDigits, int& value, size_t* count = nullptr) {
    // On failure neither the cursor nor `value` changes, so a caller may try something else at the
    // same place.
    size_t n = 0;
    int v = 0;
    while (n < maxDigits && pos_ + n < text_.size() && text_[pos_ + n] >= '0' &&
           text_[pos_ + n] <= '9') {
      v = v * 10 + (text_[pos_ + n] - '0');
      ++n;
    }
    if (n < minDigits)
      return false;
    pos_ += n;
    value = v;
    if (count)
      *count = n;
    return true;
  }

  // Any number of digits, the first seven read as ticks of a second.
  bool Fraction(size_t maxDigits, int64_t& ticks, size_t minDigits = 1) {
    // Unlike Digits, this moves the cursor even when it fails.
    size_t n = 0;
    int64_t v = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && n < maxDigits) {
      if (n < 7)
        v = v * 10 + (text_[pos_] - '0');
      ++pos_;
      ++n;
    }
    if (n < minDigits)
      return false;
    // Pads to seven digits: "5" becomes 5000000 ticks, half a second. Digits from the eighth on
    // are skipped without rounding.
    for (size_t i = n; i < 7; ++i) v *= 10;
    ticks = v;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// "Z", "+hh:mm", "+hhmm" or "+hh"; the offset in seconds east of UTC.
bool ParseZone(Scanner& in, bool& hasZone, bool& isUtc, int32_t& offsetSeconds) {
  hasZone = false;
  if (in.Consume('Z') || in.Consume('z')) {
    hasZone = true;
    isUtc = true;
    offsetSeconds = 0;
    return true;
  }
  const char sign = in.Peek();
  // Having no zone is a success with hasZone false; leftover text is for the caller's end check.
  if (sign != '+' && sign != '-')
    return true;
  in.Skip();
  int hours = 0;
  int minutes = 0;
  if (!in.Digits(2, 2, hours))
    return false;
  if (in.Consume(':')) {
    if (!in.Digits(2, 2, minutes))
      return false;
  } else {
    // The result is ignored because minutes are optional here: "+05" leaves them at 0.
    in.Digits(2, 2, minutes);
  }
  if (hours > 14 || minutes > 59)
    return false;
  hasZone = true;
  isUtc = false;
  // "+0530" gives 5 * 3600 + 30 * 60 = 19800, and "-0530" the same with a minus.
  offsetSeconds = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
  return true;
}

// Wall-clock ticks plus zone information to a DateTime of the wanted kind.
std::optional<DateTime> ApplyZone(int64_t wallTicks, bool hasZone, bool isUtc,
                                  int32_t offsetSeconds, DateTimeKind kindWithoutZone,
                                  DateTimeKind zoneTarget) {
  if (!hasZone)
    return DateTime(wallTicks, kindWithoutZone);
  // The offset is east of UTC, so it is taken off: 02:00 at +02:00 is 00:00 UTC. A result outside
  // the range is refused, not clamped.
  const int64_t utc = wallTicks - int64_t{offsetSeconds} * kTicksPerSecond;
  if (utc < 0 || utc > DateTime::kMaxTicks)
    return std::nullopt;
  // With Unspecified as the target, the text decides: Z gives Utc, a numeric offset gives Local in
  // the device's zone.
  if (zoneTarget == DateTimeKind::Utc || (isUtc && zoneTarget == DateTimeKind::Unspecified)) {
    return DateTime(utc, DateTimeKind::Utc);
  }
  const int64_t local = utc + int64_t{OffsetSecondsForUtc(utc)} * kTicksPerSecond;
  if (local < 0 || local > DateTime::kMaxTicks)
    return std::nullopt;
  return DateTime(local, DateTimeKind::Local);
}

// Accepts a bare date, or a date with a time whose seconds, fraction and zone are optional. The
// separator may be T or a space and the fraction mark a point or a comma.
std::optional<DateTime> ParseIso(std::string_view text) {
  Scanner in(text);
  int year = 0, month = 0, day = 0;
  if (!in.Digits(4, 4, year) || !in.Consume('-') || !in.Digits(2, 2, month) || !in.Consume('-') ||
      !in.Digits(2, 2, day)) {
    return std::nullopt;
  }
  const auto date = DateToTicks(year, month, day);
  if (!date)
    return std::nullopt;
  if (in.AtEnd())
    return DateTime(*date, DateTimeKind::Unspecified);
  if (!in.Consume('T') && !in.Consume(' '))
    return std::nullopt;
  int hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  if (!in.Digits(2, 2, hour) || !in.Consume(':') || !in.Digits(2, 2, minute))
    return std::nullopt;
  if (in.Consume(':')) {
    if (!in.Digits(2, 2, second))
      return std::nullopt;
    if (in.Consume('.') || in.Consume(',')) {
      if (!in.Fraction(64, fraction))
        return std::nullopt;
    }
  }
  bool hasZone = false;
  bool isUtc = false;
  int32_t offset = 0;
  if (!ParseZone(in, hasZone, isUtc, offset) || !in.AtEnd())
    return std::nullopt;
  const auto time = TimeToTicks(hour, minute, second, fraction);
  if (!time)
    return std::nullopt;
  return ApplyZone(*date + *time, hasZone, isUtc, offset, DateTimeKind::Unspecified,
                   DateTimeKind::Unspecified);
}

// " AM" / " PM" after a 12-hour clock time.
bool ParseMeridiem(Scanner& in, int& hour) {
  while (in.Consume(' ')) {
  }
  bool pm;
  if (in.ConsumeNoCase("AM")) {
    pm = false;
  } else if (in.ConsumeNoCase("PM")) {
    pm = true;
  } else {
    return false;
  }
  if (hour < 1 || hour > 12)
    return false;
  // 12 PM stays 12, 12 AM becomes 0, and 1 PM becomes 13.
  if (pm && hour != 12)
    hour += 12;
  if (!pm && hour == 12)
    hour = 0;
  return true;
}

// Month comes first, so 3/4/2025 is 4 March. Without AM or PM the hour runs from 0 to 23; no zone
// is read, so the result is Unspecified.
std::optional<DateTime> ParseUs(std::string_view text) {
  Scanner in(text);
  int year = 0, month = 0, day = 0;
  if (!in.Digits(1, 2, month) || !in.Consume('/') || !in.Digits(1, 2, day) || !in.Consume('/') ||
      !in.Digits(4, 4, year)) {
    return std::nullopt;
  }
  const auto date = DateToTicks(year, month, day);
  if (!date)
    return std::nullopt;
  if (in.AtEnd())
    return DateTime(*date, DateTimeKind::Unspecified);
  if (!in.Consume(' '))
    return std::nullopt;
  while (in.Consume(' ')) {
  }
  int hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  if (!in.Digits(1, 2, hour) || !in.Consume(':') || !in.Digits(2, 2, minute))
    return std::nullopt;
  if (in.Consume(':')) {
    if (!in.Digits(2, 2, second))
      return std::nullopt;
    if (in.Consume('.') && !in.Fraction(64, fraction))
      return std::nullopt;
  }
  if (!in.AtEnd()) {
    if (!ParseMeridiem(in, hour) || !in.AtEnd())
      return std::nullopt;
  }
  const auto time = TimeToTicks(hour, minute, second, fraction);
  if (!time)
    return std::nullopt;
  return DateTime(*date + *time, DateTimeKind::Unspecified);
}

}  // namespace

std::optional<DateTime> DateTime::Parse(std::string_view textIn) {
  const std::string_view text = TrimBlanks(textIn);
  if (text.empty())
    return std::nullopt;
  // A four-digit year followed by a dash marks the ISO form; everything else is tried as
  // month/day/year.
  if (text.size() >= 5 && text[4] == '-')
    return ParseIso(text);
  return ParseUs(text);
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view patternIn,
                                             DateTimeKind kind) {
  // The round-trip pattern goes through the looser ISO parser. Text without a zone takes `kind`;
  // text with one keeps the kind ParseIso chose, unless Utc is wanted, which converts it.
  if (patternIn == "o" || patternIn == "O") {
    const std::optional<DateTime> parsed = ParseIso(text);
    if (!parsed)
      return std::nullopt;
    if (kind == DateTimeKind::Utc && parsed->Kind() != DateTimeKind::Unspecified) {
      return parsed->ToUniversalTime();
    }
    return parsed->Kind() == DateTimeKind::Unspecified ? parsed->WithKind(kind) : parsed;
  }
  const std::string_view pattern = ExpandStandard(patternIn);
  Scanner in(text);
  // Parts the pattern does not mention keep these values, so "HH:mm" yields a time on 0001-01-01.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  int meridiem = -1;  // -1 none, 0 AM, 1 PM
  bool twelveHour = false;
  bool hasZone = false, isUtc = false;
  int32_t offset = 0;
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    const size_t run = RunLength(pattern, i);
    bool ok = true;
    switch (c) {
      case 'y':
        if (run <= 2) {
          int yy = 0;
          ok = in.Digits(run == 1 ? 1 : 2, 2, yy);
          year = yy < 50 ? 2000 + yy : 1900 + yy;  // the invariant two-digit window ends at 2049
        } else {
          // yyy takes three or four digits, yyyy exactly four.
          ok = in.Digits(run, std::max<size_t>(run, 4), year);
        }
        break;
      case 'M':
        if (run >= 3) {
          ok = false;
          for (int m = 0; m < 12 && !ok; ++m) {
            const std::string_view name = run == 3 ? kMonthNames[m].substr(0, 3) : kMonthNames[m];
            std::string upper(name);
            for (char& ch : upper)
              ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (in.ConsumeNoCase(upper)) {
              month = m + 1;
              ok = true;
            }
          }
        } else {
          ok = in.Digits(run, 2, month);
        }
        break;
      case 'd':
        if (run >= 3) {
          ok = false;
          for (int d = 0; d < 7 && !ok; ++d) {
            const std::string_view name = run == 3 ? kDayNames[d].substr(0, 3) : kDayNames[d];
            std::string upper(name);
            for (char& ch : upper)
              ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            ok = in.ConsumeNoCase(upper);
          }
        } else {
          ok = in.Digits(run, 2, day);
        }
        break;
      case 'H':
        ok = in.Digits(std::min<size_t>(run, 2), 2, hour);
        break;
      case 'h':
        ok = in.Digits(std::min<size_t>(run, 2), 2, hour);
        twelveHour = true;
        break;
      case 'm':
        ok = in.Digits(std::min<size_t>(run, 2), 2, minute);
        break;
      case 's':
        ok = in.Digits(std::min<size_t>(run, 2), 2, second);
        break;
      case 'f':
        // f needs exactly as many digits as letters, while F takes from none up to that many.
        ok = run <= 7 && in.Fraction(run, fraction, run);
        break;
      case 'F':
        ok = run <= 7 && in.Fraction(run, fraction, 0);
        break;
      case 't':
        if (in.ConsumeNoCase(run == 1 ? "A" : "AM")) {
          meridiem = 0;
        } else if (in.ConsumeNoCase(run == 1 ? "P" : "PM")) {
          meridiem = 1;
        } else {
          ok = false;
        }
        break;
      case 'K':
      case 'z':
        ok = ParseZone(in, hasZone, isUtc, offset);
        // K also takes the letter Z, which z refuses.
        if (c == 'z' && isUtc)
          ok = false;
        break;
      case '\'':
      case '"': {
        size_t end = i + 1;
        while (ok && end < pattern.size() && pattern[end] != c) {
          if (pattern[end] == '\\' && end + 1 < pattern.size())
            ++end;
          ok = in.Consume(pattern[end]);
          ++end;
        }
        // i is already past the closing quote, so this branch must not reach the i += run below.
        i = end + 1;
        if (!ok)
          return std::nullopt;
        continue;
      }
      case '\\':
        if (i + 1 >= pattern.size() || !in.Consume(pattern[i + 1]))
          return std::nullopt;
        i += 2;
        continue;
      case '%':
        ++i;
        continue;
      default:
        // Consumes the whole run because i advances by run afterwards.
        for (size_t k = 0; k < run && ok; ++k) ok = in.Consume(c);
        break;
    }
    if (!ok)
      return std::nullopt;
    i += run;
  }
  if (!in.AtEnd())
    return std::nullopt;
  // The hour letters may come before or after the AM/PM mark, so the two are combined only once
  // the whole text is read.
  if (twelveHour || meridiem >= 0) {
    if (twelveHour && (hour < 1 || hour > 12))
      return std::nullopt;
    if (meridiem == 1 && hour < 12)
      hour += 12;
    if (meridiem == 0 && hour == 12)
      hour = 0;
  }
  const auto date = DateToTicks(year, month, day);
  const auto time = TimeToTicks(hour, minute, second, fraction);
  if (!date || !time)
    return std::nullopt;
  return ApplyZone(*date + *time, hasZone, isUtc, offset, kind, kind);
}

DateTime DateTime::UtcNow() {
  return CurrentDeviceClock().UtcNow();
}

DateTime DateTime::Now() {
  // Both the moment and the offset come from the current device clock.
  return UtcNow().ToLocalTime();
}

std::optional<DateTime> DateTime::FromUnixSeconds(int64_t seconds) {
  // Checking in seconds before multiplying keeps the product within int64_t.
  constexpr int64_t kMinSeconds = -kUnixEpochTicks / kTicksPerSecond;
  constexpr int64_t kMaxSeconds = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
  if (seconds < kMinSeconds || seconds > kMaxSeconds)
    return std::nullopt;
  return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Utc);
}

std::optional<DateTime> DateTime::FromUnixMilliseconds(int64_t milliseconds) {
  constexpr int64_t kMin = -kUnixEpochTicks / kTicksPerMillisecond;
  constexpr int64_t kMax = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
  if (milliseconds < kMin || milliseconds > kMax)
    return std::nullopt;
  return DateTime(kUnixEpochTicks + milliseconds * kTicksPerMillisecond, DateTimeKind::Utc);
}

namespace {

// Rounds toward minus infinity, where plain division rounds toward zero. Half a second before the
// Unix epoch is -5000000 ticks, which gives second -1 rather than 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

}  // namespace

int64_t DateTime::ToUnixSeconds() const {
  // Unspecified ticks are counted as UTC here, unlike in ToUniversalTime.
  const int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  return FloorDiv(utc - kUnixEpochTicks, kTicksPerSecond);
}

int64_t DateTime::ToUnixMilliseconds() const {
  const int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
  return FloorDiv(utc - kUnixEpochTicks, kTicksPerMillisecond);
}

}  // namespace kestrel::platform
