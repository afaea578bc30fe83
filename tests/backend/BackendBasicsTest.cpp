/*
 * Checks the backend helpers without a server: tag encoding, date conversion, address handling and
 * the masking of tokens in logged bodies. The date tests fix the device clock and its offset, so
 * their results do not depend on the machine's time zone. The environment test changes
 * process-wide state, so it clears its variable and turns log echo on again at the end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "backend/BackendSettings.h"
#include "backend/Base36.h"
#include "backend/NetHandler.h"
#include "backend/ServerDates.h"
#include "platform/base/Clock.h"
#include "platform/base/Log.h"

namespace kestrel {
namespace {

using platform::DateTime;
using platform::DateTimeKind;

TEST(Base36Test, EncodesTags) {
  // The pairs sit at digit boundaries: 35 is the last single digit, 36 needs two, and 46655 is 36
  // cubed minus 1. The minimum has no positive 64-bit counterpart, so an encoder that simply
  // negates its input would overflow; its magnitude is one more than the maximum, hence the final
  // 8 instead of 7.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {35, "Z"},
      {36, "10"},
      {-36, "-10"},
      {1295, "ZZ"},
      {46655, "ZZZ"},
      {562006587457, "766K7M81"},
      {std::numeric_limits<int64_t>::max(), "1Y2P0IJ32E8E7"},
      {std::numeric_limits<int64_t>::min(), "-1Y2P0IJ32E8E8"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Base36::Encode(value), text) << value;
}

TEST(ServerDatesTest, ParsesWithAndWithoutOffsetToUtc) {
  struct Case {
    const char* text;
    DateTime utc;
  };
  // An offset is subtracted to reach UTC: 18:04:05+03:30 is 14:34:05, while -01:00 gives 19:04:05.
  // Text without an offset counts as UTC. Seven fraction digits are 100-nanosecond ticks, so
  // .1234567 adds 1234567 of them.
  const Case cases[] = {
      {"2025-03-01T18:04:05Z", DateTime(2025, 3, 1, 18, 4, 5, DateTimeKind::Utc)},
      {"2025-03-01T18:04:05", DateTime(2025, 3, 1, 18, 4, 5, DateTimeKind::Utc)},
      {"2025-03-01T18:04:05+03:30", DateTime(2025, 3, 1, 14, 34, 5, DateTimeKind::Utc)},
      {"2025-03-01T18:04:05.1234567-01:00",
       DateTime(2025, 3, 1, 19, 4, 5, DateTimeKind::Utc).AddTicks(1234567)},
      {"03/01/2025 18:04:05", DateTime(2025, 3, 1, 18, 4, 5, DateTimeKind::Utc)},
  };
  // With the device two hours away from UTC, a text mistakenly read as local time would give a
  // different result and fail.
  platform::ScopedDeviceClock clock(DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind::Utc), 2 * 3600);
  for (const Case& c : cases) {
    DateTime result;
    ASSERT_TRUE(TryParseServerDate(c.text, result)) << c.text;
    EXPECT_EQ(result, c.utc) << c.text;
    EXPECT_EQ(result.Kind(), DateTimeKind::Utc) << c.text;
  }
  for (const char* bad : {"", "yesterday", "2025-13-01T00:00:00Z", "2025-02-30"}) {
    // Starts from a real date, so the last check proves that a failed parse overwrites the output
    // instead of leaving it alone.
    DateTime result(2020, 1, 1);
    EXPECT_FALSE(TryParseServerDate(bad, result)) << bad;
    EXPECT_EQ(result, DateTime::MinValue()) << bad;
  }
}

TEST(ServerDatesTest, UnixTimeStampReportsOutOfRangeWithoutThrowing) {
  platform::ScopedDeviceClock clock(DateTime(2025, 1, 1, 0, 0, 0, DateTimeKind::Utc), 3600);
  auto epoch = UnixTimeStampToDateTime(0);
  ASSERT_TRUE(epoch);
  EXPECT_EQ(epoch->Kind(), DateTimeKind::Local);
  // The stamp counts from 1970 in UTC but comes back as local time, so zero reads 01:00 under the
  // one-hour offset.
  EXPECT_EQ(*epoch, DateTime(1970, 1, 1, 1, 0, 0));
  auto later = UnixTimeStampToDateTime(1740852245.5);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->ToUniversalTime(), DateTime(2025, 3, 1, 18, 4, 5, 500, DateTimeKind::Utc));
  EXPECT_TRUE(UnixTimeStampToDateTime(253402300799.0));  // 9999-12-31 23:59:59
  // The second value is just one second past the accepted limit above. NaN compares false with
  // every number, so a check that only asks "below minimum or above maximum" would let it through.
  for (double bad : {-1.0, 253402300800.0, 1e300, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
    auto r = UnixTimeStampToDateTime(bad);
    ASSERT_FALSE(r) << bad;
    EXPECT_NE(r.error().message.find("Timestamp value is out of range."), std::string::npos);
    EXPECT_NE(r.error().message.find("unixTimeStamp"), std::string::npos);
  }
}

TEST(BackendSettingsTest, NormalizesTheBaseAddress) {
  EXPECT_EQ(*BackendSettings::NormalizeServerAddress("https://api.example.com"),
            "https://api.example.com/");
  EXPECT_EQ(*BackendSettings::NormalizeServerAddress(" http://127.0.0.1:8787/ "),
            "http://127.0.0.1:8787/");
  EXPECT_EQ(*BackendSettings::NormalizeServerAddress("https://h/v2/"), "https://h/v2/");
  for (const char* bad : {"", "api.example.com", "ftp://h/", "https://", "https:///x",
                          "https://h/?a=1", "https://h/#x", "https://h /"})
    EXPECT_FALSE(BackendSettings::NormalizeServerAddress(bad)) << bad;
}

TEST(BackendSettingsTest, EnvironmentOverridesTheBuildAddressWhenValid) {
  // Read before the variable is set, because this is the address an invalid override must fall
  // back to.
  const std::string build = BackendSettings::Current().ServerAddress;
  platform::SetLogEcho(false);
  platform::LogCapture log;
  setenv("KESTREL_BACKEND_URL", "https://override.example.com", 1);
  EXPECT_EQ(BackendSettings::Current().ServerAddress, "https://override.example.com/");
  setenv("KESTREL_BACKEND_URL", "not an address", 1);
  EXPECT_EQ(BackendSettings::Current().ServerAddress, build);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "KESTREL_BACKEND_URL ignored"));
  unsetenv("KESTREL_BACKEND_URL");
  platform::SetLogEcho(true);
  EXPECT_EQ(BackendSettings::Current().ServerAddress, build);
}

TEST(BodyForLogTest, HidesTokensAtAnyDepth) {
  // The token members differ in spelling and sit at the top level, in a nested object and inside a
  // list. The keep member shows that its neighbours survive the masking.
  const std::string logged = BodyForLog(
      R"({"id_token":"abc","a":{"token":"def","idToken":"ghi","keep":1},"list":[{"accessToken":"jkl"}]})");
  for (const char* secret : {"abc", "def", "ghi", "jkl"})
    EXPECT_EQ(logged.find(secret), std::string::npos) << logged;
  EXPECT_NE(logged.find("\"keep\":1"), std::string::npos);
  EXPECT_EQ(BodyForLog("not json"), "not json");
}

}  // namespace
}  // namespace kestrel
