#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Number and text helpers in the invariant culture: dot as the decimal mark, comma as the
// group separator, and the rounding rules of the game's original runtime (numbers are taken
// to 15 significant digits for a double and 7 for a float, then rounded half away from zero).
namespace kestrel::platform {

// Standard forms: "F<n>" fixed, "N<n>" fixed with groups of three, "D<n>" at least n digits
// (a fractional value is rounded first), "P<n>" percent ("12.50 %"), "E<n>" scientific,
// "G<n>" general, "R" shortest round-trip, "X<n>" hexadecimal (integers only).
// Custom forms: '0' a digit that is always shown, '#' a digit shown when significant, '.'
// the decimal mark, ',' grouping (or, right before the mark or the end, a division by 1000),
// '%' percent, quoted or backslash-escaped literals, ';' sections for positive;negative;zero,
// anything else verbatim. So "##" of 0 is "", "00" of 7 is "07", "F1" of 0.25 is "0.3" and
// "N0" of 1234567 is "1,234,567".
std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
std::string FormatInteger(int64_t value, std::string_view format);
template <std::integral T>
std::string FormatNumber(T value, std::string_view format) {
  return FormatInteger(static_cast<int64_t>(value), format);
}

std::string FormatInt(int64_t value);
// Shortest text that reads back as the same value ("0.1", "1E+20", "NaN", "Infinity").
std::string FormatFloat(float value);
std::string FormatDouble(double value);

// Whole text (blanks around it allowed), optional sign, decimal digits, value in range.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// Decimal or scientific notation, "NaN" and "Infinity" in any letter case. A value too large
// for the type gives nullopt; one too small to represent reads as 0.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// "true" or "false" in any letter case, blanks around allowed.
std::optional<bool> ParseBool(std::string_view text);

std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
// Without the ASCII blanks (space, tab, CR, LF, FF, VT) at both ends.
std::string_view Trim(std::string_view text);
// Every field, empty ones included: Split("a,,b", ',') is {"a", "", "b"}.
std::vector<std::string> Split(std::string_view text, char separator);
// RFC 3986: letters, digits and "-._~" stay, every other byte becomes %XX (upper-case hex).
std::string PercentEncode(std::string_view text);

}  // namespace kestrel::platform
