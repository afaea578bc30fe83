#pragma once

#include <string_view>

#include "platform/base/DateTime.h"
#include "platform/base/Result.h"

// Moments as the backend writes them.
namespace kestrel {

// A date-time text with or without an offset (invariant culture); without one it is taken as
// UTC. `result` is the UTC instant, or the minimum date when the text is not a date-time.
bool TryParseServerDate(std::string_view text, platform::DateTime& result);

// 1970-01-01 00:00 UTC plus `unixTimeStamp` seconds, as local time. A negative, non-finite or
// too large value (past 9999-12-31) gives an Error naming "unixTimeStamp".
platform::Result<platform::DateTime> UnixTimeStampToDateTime(double unixTimeStamp);

}  // namespace kestrel
