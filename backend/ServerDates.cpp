/*
 * Turns the backend's two forms of time, date text and Unix seconds, into DateTime values, with no
 * shared state and with bad input reported through the return value.
 */
#include "backend/ServerDates.h"

#include <cmath>

namespace kestrel {

using platform::DateTime;
using platform::DateTimeKind;

bool TryParseServerDate(std::string_view text, DateTime& result) {
  std::optional<DateTime> parsed = DateTime::Parse(text);
  if (!parsed) {
    result = DateTime::MinValue();
    return false;
  }
  // Unspecified means no offset in the text: the backend writes UTC.
  result = parsed->Kind() == DateTimeKind::Unspecified ? parsed->WithKind(DateTimeKind::Utc)
                                                       : parsed->ToUniversalTime();
  return true;
}

platform::Result<DateTime> UnixTimeStampToDateTime(double unixTimeStamp) {
  // The first whole second past 9999-12-31 23:59:59.9999999.
  constexpr double kPastLastSecond =
      static_cast<double>((DateTime::kMaxTicks - DateTime::kUnixEpochTicks) / 10'000'000 + 1);
  // NaN compares false with both bounds, so only the isfinite test rejects it. The integer
  // division drops the fraction, making the bound 253402300800: 253402300799.5 still passes.
  if (!std::isfinite(unixTimeStamp) || unixTimeStamp < 0 || unixTimeStamp >= kPastLastSecond)
    return platform::Error{"Timestamp value is out of range. (Parameter 'unixTimeStamp')"};
  const DateTime epoch(DateTime::kUnixEpochTicks, DateTimeKind::Utc);
  return epoch.AddSeconds(unixTimeStamp).ToLocalTime();
}

}  // namespace kestrel
