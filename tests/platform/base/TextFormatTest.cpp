/*
 * Pins how numbers become text and how text is parsed back, mostly through tables of input and
 * expected output. Formatting covers custom digit patterns, lettered formats and shortest
 * round-trip text, with separate rounding for doubles, floats and integers. Parsing returns an
 * empty optional for malformed or out-of-range text, and the round-trip test ties both directions
 * together.
 */
#include "platform/base/TextFormat.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

namespace kestrel::platform {
namespace {

struct FormatCase {
  double value;
  const char* format;
  const char* expected;
};

TEST(TextFormat, NumberFormatsOfDoubles) {
  // Digits fill a pattern from the right, so 1234 in "00-00" becomes 12-34. A # prints nothing for
  // a missing digit, which is why 0 in "##" is empty. Semicolons separate the positive, negative
  // and zero patterns.
  const FormatCase cases[] = {
      // Custom digit patterns.
      {7, "00", "07"},
      {123, "00", "123"},
      {0, "##", ""},
      {5, "##", "5"},
      {42, "#", "42"},
      {12, "000", "012"},
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.5, "#.##", ".5"},
      {1.5, "0.##", "1.5"},
      {1, "0.##", "1"},
      {1.004, "0.00", "1.00"},
      {-0.04, "0.0", "0.0"},  // rounds to zero: no minus sign
      {1234567, "#,##0", "1,234,567"},
      {1234567, "0,0", "1,234,567"},
      {12345, "0,", "12"},  // a comma before the end divides by 1000
      {0.25, "0%", "25%"},
      {1234, "00-00", "12-34"},
      {5, "'x'0", "x5"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);zero", "zero"},
      {3, "0;(0);zero", "3"},
      // Fixed, rounding half away from zero on the value's 15 significant digits.
      {0.25, "F1", "0.3"},
      {-0.25, "F1", "-0.3"},
      {2.45, "F1", "2.5"},
      {1.005, "F2", "1.01"},
      {0.5, "F0", "1"},
      {-0.5, "F0", "-1"},
      {3.14159, "F3", "3.142"},
      {10, "F2", "10.00"},
      {-0.001, "F2", "0.00"},
      {123456789012345678.0, "F0", "123456789012346000"},
      // Grouped.
      {1234567, "N0", "1,234,567"},
      {999.5, "N0", "1,000"},
      {-1234.5, "N2", "-1,234.50"},
      {12, "N0", "12"},
      {0, "N1", "0.0"},
      // Others.
      {5, "D2", "05"},
      {-5, "D3", "-005"},
      {0.1234, "P1", "12.3 %"},
      {1234.5678, "E2", "1.23E+003"},
      {0.1 + 0.2, "G", "0.3"},
      {0.1 + 0.2, "R", "0.30000000000000004"},
      {1e15, "G", "1E+15"},
      {0.00001, "G", "1E-05"},
      {123.456, "", "123.456"},
  };
  // Rounding works on 15 significant digits, not on the binary value. 1.005 is stored slightly
  // below 1.005 and would round to 1.00 directly; cut to 15 digits it is exactly 1.005 and gives
  // 1.01.
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected)
        << "value " << c.value << " format \"" << c.format << "\"";
  }
}

TEST(TextFormat, FloatsRoundOnSevenDigitsLikeTheRuntime) {
  // 0.35f is 0.34999999404...; to seven digits it is 0.3500000, which rounds up.
  EXPECT_EQ(FormatNumber(0.35f, "F1"), "0.4");
  // The stored float is about 0.10000000149. Seven digits leave 0.1, and the remaining places are
  // filled with zeros.
  EXPECT_EQ(FormatNumber(0.1f, "F10"), "0.1000000000");
  EXPECT_EQ(FormatNumber(1.0f / 3.0f, "G"), "0.3333333");
  // 16777216 has eight digits; rounded to seven it becomes 16777220, unlike an integer of the same
  // value.
  EXPECT_EQ(FormatNumber(16777216.0f, "N0"), "16,777,220");
}

TEST(TextFormat, IntegersFormatExactly) {
  EXPECT_EQ(FormatNumber(7, "00"), "07");
  EXPECT_EQ(FormatNumber(0, "##"), "");
  // Integers must not pass through double, which is exact only up to 2^53 and would change the
  // last digits here.
  EXPECT_EQ(FormatNumber(int64_t{9223372036854775807}, "N0"), "9,223,372,036,854,775,807");
  // The magnitude of the smallest int64 has no positive int64 counterpart, so simply negating the
  // value would overflow.
  EXPECT_EQ(FormatNumber(std::numeric_limits<int64_t>::min(), "0"), "-9223372036854775808");
  EXPECT_EQ(FormatNumber(255, "X"), "FF");
  // The case of the letter sets the case of the hex digits, and the number pads with zeros to that
  // width.
  EXPECT_EQ(FormatNumber(255, "x4"), "00ff");
  EXPECT_EQ(FormatNumber(1500, "F1"), "1500.0");
  EXPECT_EQ(FormatInt(-42), "-42");
}

TEST(TextFormat, NonFiniteValues) {
  EXPECT_EQ(FormatNumber(std::nan(""), "F2"), "NaN");
  EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), "0"), "-Infinity");
  EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "Infinity");
}

TEST(TextFormat, ShortestRoundTripText) {
  EXPECT_EQ(FormatFloat(0.1f), "0.1");
  EXPECT_EQ(FormatFloat(100.0f), "100");
  EXPECT_EQ(FormatFloat(-2.5f), "-2.5");
  EXPECT_EQ(FormatFloat(1e20f), "1E+20");
  // Round-trip text takes as many digits as the float needs, here eight, where "G" above stops at
  // seven.
  EXPECT_EQ(FormatFloat(1.0f / 3.0f), "0.33333334");
  EXPECT_EQ(FormatDouble(0.1), "0.1");
  // The list includes the largest finite float and the smallest subnormal. Parsing must return the
  // identical value, so there is no tolerance.
  for (const float f : {0.1f, 1.0f / 3.0f, 123456.789f, 1e-7f, 3.4028235e38f, 1.4e-45f}) {
    EXPECT_EQ(ParseFloat(FormatFloat(f)), f) << FormatFloat(f);
  }
}

TEST(TextFormat, ParseIntegers) {
  EXPECT_EQ(ParseInt32("42"), 42);
  EXPECT_EQ(ParseInt32("  -7 "), -7);
  EXPECT_EQ(ParseInt32("+5"), 5);
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  // One past either limit is rejected rather than wrapped or clamped.
  EXPECT_EQ(ParseInt32("2147483648"), std::nullopt);
  EXPECT_EQ(ParseInt32("-2147483649"), std::nullopt);
  EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  // Outer spaces and one sign are accepted, but the rest must be decimal digits to the end; a
  // valid prefix such as the 12 in "12a" is not enough.
  for (const char* bad : {"", " ", "1.5", "12a", "0x10", "+-1", "1 2", "--1"}) {
    EXPECT_EQ(ParseInt32(bad), std::nullopt) << bad;
  }
}

TEST(TextFormat, ParseReals) {
  EXPECT_EQ(ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(ParseFloat(" -0.25 "), -0.25f);
  EXPECT_EQ(ParseFloat("+3"), 3.0f);
  EXPECT_EQ(ParseFloat(".5"), 0.5f);
  EXPECT_EQ(ParseFloat("1e3"), 1000.0f);
  EXPECT_EQ(ParseDouble("2.5E-3"), 0.0025);
  EXPECT_TRUE(std::isnan(*ParseFloat("NaN")));
  EXPECT_EQ(ParseDouble("-Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(ParseFloat("1e39"), std::nullopt);  // too large for a float
  EXPECT_EQ(ParseFloat("1e-50"), 0.0f);         // too small: zero
  EXPECT_EQ(ParseDouble("1e400"), std::nullopt);
  for (const char* bad : {"", "1,5", "abc", "0x1p3", "1.5f", "--1", "1e", "."}) {
    EXPECT_EQ(ParseFloat(bad), std::nullopt) << bad;
  }
}

TEST(TextFormat, ParseBoolAndTextHelpers) {
  EXPECT_EQ(ParseBool("true"), true);
  EXPECT_EQ(ParseBool("FALSE"), false);
  EXPECT_EQ(ParseBool(" True "), true);
  EXPECT_EQ(ParseBool("1"), std::nullopt);
  EXPECT_EQ(ParseBool("yes"), std::nullopt);

  // Only A to Z change. The UTF-8 bytes of Ä pass through untouched.
  EXPECT_EQ(ToLowerAscii("AbC-Ä"), "abc-Ä");
  EXPECT_EQ(Trim("\t a b \n"), "a b");
  // Neighbouring separators produce an empty piece, and empty input still yields one piece, so the
  // result has one more element than there are separators.
  EXPECT_EQ(Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
  // Encoding works on bytes, so é becomes two escapes, %C3%A9, while ~ . _ and - stay as they are.
  EXPECT_EQ(PercentEncode("a b&c=d/é~._-"), "a%20b%26c%3Dd%2F%C3%A9~._-");
}

}  // namespace
}  // namespace kestrel::platform
