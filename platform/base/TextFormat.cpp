/*
 * Formats numbers by turning them into decimal digits with an exponent, then doing rounding,
 * grouping and layout on those digits instead of on the binary value. The public formatters fill a
 * Source; Format reads the format string, asks the Source for digits and passes them to a standard
 * layout or to the custom pattern code. Non-finite values leave before any layout. Number parsing
 * goes the other way: the text is trimmed and checked, std::from_chars converts it, and all of it
 * must be consumed. Small ASCII text helpers complete the set.
 */
#include "platform/base/TextFormat.h"

#include <array>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/base/Hex.h"

namespace kestrel::platform {
namespace {

// A number as decimal digits: value = 0.d1 d2 d3 ... x 10^exponent. `digits` has no leading
// or trailing zeros; empty means zero.
struct Decimal {
  bool negative = false;
  bool nan = false;
  bool infinite = false;
  std::string digits;
  // 12.5 is "125" with exponent 2, and 0.05 is "5" with exponent -1.
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
  // The digit for 10^power, '0' outside the stored digits.
  char DigitAt(int power) const {
    // For 12.5, power 1 gives index 0, the '1', and power -1 gives index 2, the '5'.
    const int index = exponent - 1 - power;
    if (index < 0 || index >= static_cast<int>(digits.size()))
      return '0';
    return digits[static_cast<size_t>(index)];
  }
  int IntegerDigitCount() const { return IsZero() ? 0 : std::max(exponent, 0); }
  int FractionDigitCount() const {
    // Negative when the number ends in zeros that are not stored, hence the clamp: 1200 is "12"
    // with exponent 4.
    return IsZero() ? 0 : std::max(static_cast<int>(digits.size()) - exponent, 0);
  }
};

// Restores the form that IsZero and the digit counts rely on. Dropping a leading zero lowers the
// exponent to keep the value: "05" with exponent 1 becomes "5" with exponent 0, both 0.5.
void StripZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0') ++lead;
  if (lead > 0) {
    d.digits.erase(0, lead);
    d.exponent -= static_cast<int>(lead);
  }
  if (d.digits.empty())
    d.exponent = 0;
}

// "d.ddde+XX" (printf or to_chars scientific output) into digits and exponent.
void ReadScientific(std::string_view text, Decimal& d) {
  d.digits.clear();
  size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    // Whatever is not a digit is passed over, so it does not matter which decimal mark the locale
    // made snprintf write.
    if (text[i] >= '0' && text[i] <= '9')
      d.digits += text[i];
  }
  int exponent = 0;
  if (i < text.size()) {
    // from_chars reads a minus but refuses a plus, so the '+' is stepped over.
    std::from_chars(text.data() + i + 1 + (text[i + 1] == '+' ? 1 : 0), text.data() + text.size(),
                    exponent);
  }
  // The text has one digit before its mark and Decimal has none, hence the extra one: 1.25e+01
  // becomes "125" with exponent 2.
  d.exponent = exponent + 1;
  StripZeros(d);
}

// Records only the sign and the class of the value. The digits stay empty, so a finite nonzero
// value looks like zero until the caller fills them in.
Decimal Special(double value) {
  Decimal d;
  d.negative = std::signbit(value);
  d.nan = std::isnan(value);
  d.infinite = std::isinf(value);
  return d;
}

// The value rounded to `precision` significant digits (correctly rounded from the binary).
Decimal FromDouble(double value, int precision) {
  Decimal d = Special(value);
  if (d.nan || d.infinite || value == 0.0)
    return d;
  char buffer[64];
  // %e writes one digit before the mark, so precision - 1 decimals make precision significant
  // digits. The sign is already stored, so the magnitude is enough.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, std::fabs(value));
  ReadScientific(buffer, d);
  return d;
}

// T decides the outcome: to_chars without a precision gives the fewest digits that read back as
// the same T, so 0.1f yields just "1" and not the long expansion of its double value.
template <class T>
Decimal Shortest(T value) {
  Decimal d = Special(static_cast<double>(value));
  if (d.nan || d.infinite || value == 0)
    return d;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific);
  ReadScientific(std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)), d);
  return d;
}

Decimal FromInteger(int64_t value) {
  Decimal d;
  d.negative = value < 0;
  // The smallest int64 has no positive counterpart. Adding 1 before negating keeps the signed step
  // in range, and the 1 is given back in unsigned arithmetic.
  const uint64_t magnitude =
      value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  d.digits = std::to_string(magnitude);
  d.exponent = static_cast<int>(d.digits.size());
  StripZeros(d);
  return d;
}

// Keeps the digits down to 10^-fractionDigits, rounding half away from zero.
void RoundTo(Decimal& d, int fractionDigits) {
  if (d.IsZero())
    return;
  // The number of stored digits that survive. 12.345 has exponent 2, so two decimals keep 4 of its
  // 5 digits, and the dropped 5 makes it 12.35.
  const int keep = d.exponent + fractionDigits;
  if (keep >= static_cast<int>(d.digits.size()))
    return;
  // The value is below a tenth of the last kept unit, so it rounds to zero. A keep of exactly 0
  // must go on, because 0.5 at no decimals becomes 1.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
      d.digits[static_cast<size_t>(i)] = '0';
      --i;
    }
    // Either each kept digit was a nine or none was kept, so the carry needs a new leading digit:
    // 9.96 to one decimal goes from "99" to "00" to "100" with exponent 2, which is 10.
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    } else {
      ++d.digits[static_cast<size_t>(i)];
    }
  }
  // A carry leaves trailing zeros, and rounding down can leave no digits at all; both need
  // normalizing before the counts are used again.
  StripZeros(d);
}

std::string IntegerPart(const Decimal& d, bool grouping) {
  const int count = d.IntegerDigitCount();
  if (count == 0)
    return "0";
  std::string out;
  for (int power = count - 1; power >= 0; --power) {
    out += d.DigitAt(power);
    // The comma follows a power divisible by three, except the units: 1234567 gets one after
    // powers 6 and 3.
    if (grouping && power > 0 && power % 3 == 0)
      out += ',';
  }
  return out;
}

std::string Fixed(Decimal d, int decimals, bool grouping) {
  // Rounding comes before the sign test, so -0.001 at two decimals prints 0.00 without a minus.
  RoundTo(d, decimals);
  std::string out;
  if (d.negative && !d.IsZero())
    out += '-';
  out += IntegerPart(d, grouping);
  if (decimals > 0) {
    out += '.';
    for (int j = 1; j <= decimals; ++j) out += d.DigitAt(-j);
  }
  return out;
}

std::string SpecialText(const Decimal& d) {
  if (d.nan)
    return "NaN";
  return d.negative ? "-Infinity" : "Infinity";
}

// The "G" and "R" layout: fixed while the exponent is in (-5, threshold), else d.dddE+XX.
std::string General(const Decimal& d, int threshold) {
  if (d.IsZero())
    return "0";
  std::string out;
  if (d.negative)
    out += '-';
  // Decimal puts its mark before the first digit, so the scientific exponent is one lower. 0.0001
  // gives -4 and is written out; 0.00001 gives -5 and becomes 1E-05.
  const int sciExponent = d.exponent - 1;
  if (sciExponent > -5 && sciExponent < threshold) {
    out += IntegerPart(d, false);
    const int fraction = d.FractionDigitCount();
    if (fraction > 0) {
      out += '.';
      for (int j = 1; j <= fraction; ++j) out += d.DigitAt(-j);
    }
    return out;
  }
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1, std::string::npos);
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", sciExponent < 0 ? '-' : '+',
                std::abs(sciExponent));
  out += exponent;
  return out;
}

// Expects digits already rounded to decimals + 1 places: it pads with zeros but cuts longer input
// without rounding. The exponent has at least three digits here, against two in General, so 1.5 at
// two decimals is 1.50E+000.
std::string Scientific(Decimal d, int decimals, bool upper) {
  std::string out;
  if (d.negative && !d.IsZero())
    out += '-';
  const int sciExponent = d.IsZero() ? 0 : d.exponent - 1;
  out += d.IsZero() ? '0' : d.digits[0];
  if (decimals > 0) {
    out += '.';
    for (int j = 1; j <= decimals; ++j) {
      out += static_cast<size_t>(j) < d.digits.size() ? d.digits[static_cast<size_t>(j)] : '0';
    }
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "%c%c%03d", upper ? 'E' : 'e',
                sciExponent < 0 ? '-' : '+', std::abs(sciExponent));
  out += exponent;
  return out;
}

// A custom pattern section, already split at ';'.
std::string Custom(Decimal d, std::string_view section, bool withSign) {
  // First pass: count the placeholders and find grouping, scaling and percent marks.
  int intPlaceholders = 0;
  // Every integer placeholder from the first '0' rightwards must show a digit. "#,##0" has its '0'
  // at index 3 of 4, so at least one digit appears.
  int firstIntZero = -1;
  int fracPlaceholders = 0;
  int lastFracZero = 0;
  bool seenPoint = false;
  bool grouping = false;
  int scale = 0;
  int percent = 0;
  // What a comma means depends on what follows, so it waits here: another placeholder turns it
  // into grouping, while the mark or the end of the section turns each waiting comma into a
  // division by 1000. "0,," of 1234567 is therefore 1.
  bool pendingComma = false;
  int pendingCommas = 0;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '\'' || c == '"') {
      const size_t end = section.find(c, i + 1);
      // An unclosed quote takes in the rest of the section.
      i = end == std::string_view::npos ? section.size() : end;
      continue;
    }
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '0' || c == '#') {
      if (pendingComma && !seenPoint)
        grouping = true;
      pendingComma = false;
      pendingCommas = 0;
      if (seenPoint) {
        ++fracPlaceholders;
        if (c == '0')
          lastFracZero = fracPlaceholders;
      } else {
        if (c == '0' && firstIntZero < 0)
          firstIntZero = intPlaceholders;
        ++intPlaceholders;
      }
      continue;
    }
    if (c == ',' && !seenPoint && intPlaceholders > 0) {
      pendingComma = true;
      ++pendingCommas;
      continue;
    }
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      scale += pendingCommas;
      pendingComma = false;
      pendingCommas = 0;
      continue;
    }
    if (c == '%')
      ++percent;
  }
  if (!seenPoint)
    scale += pendingCommas;

  // Scaling moves only the exponent, so it costs no digits: each '%' adds two and each division by
  // 1000 takes three.
  d.exponent += 2 * percent - 3 * scale;
  if (d.IsZero())
    d.exponent = 0;
  // Must follow the scaling, which decides which digits are fractional: 0.125 with "0%" is 12.5 at
  // this point and prints as 13%. The digit counts below must in turn see the rounded value, as a
  // carry can add a digit.
  RoundTo(d, fracPlaceholders);
  const int minInt = firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero;
  const int intDigits = d.IntegerDigitCount();
  // A '0' forces digits up to its own place; '#' places after it show only while the number has
  // digits left. "0.0##" gives 1.5 for 1.5 and 2.0 for 2.
  const int shownFraction =
      std::max(lastFracZero, std::min(d.FractionDigitCount(), fracPlaceholders));

  std::string out;
  // The sign goes ahead of everything in the section, literals included: -5 with "(0)" gives -(5).
  if (withSign && d.negative && !d.IsZero())
    out += '-';
  // Digits for the powers above the leftmost placeholder all go where that placeholder is.
  const auto emitInteger = [&](int power) {
    // Skips a '#' place above the number's leading digit, along with the comma that would follow
    // it.
    if (power < intDigits || power < minInt) {
      out += d.DigitAt(power);
      if (grouping && power > 0 && power % 3 == 0)
        out += ',';
    }
  };
  const auto emitExcess = [&]() {
    // 1234 with "0" has four digits and one placeholder: powers 3, 2 and 1 are written here, and
    // the placeholder itself then writes power 0.
    for (int power = std::max(intDigits, minInt) - 1; power >= intPlaceholders; --power) {
      emitInteger(power);
    }
  };
  int intIndex = 0;
  int fracIndex = 0;
  seenPoint = false;
  // The second pass must step over quotes and escapes exactly as the first did, or the placeholder
  // indexes would no longer match the counts.
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '\'' || c == '"') {
      const size_t end = section.find(c, i + 1);
      const size_t stop = end == std::string_view::npos ? section.size() : end;
      out.append(section.substr(i + 1, stop - i - 1));
      i = stop;
      continue;
    }
    if (c == '\\') {
      if (i + 1 < section.size())
        out += section[i + 1];
      ++i;
      continue;
    }
    if (c == '0' || c == '#') {
      if (seenPoint) {
        ++fracIndex;
        if (fracIndex <= shownFraction)
          out += d.DigitAt(-fracIndex);
      } else {
        if (intIndex == 0)
          emitExcess();
        emitInteger(intPlaceholders - 1 - intIndex);
        ++intIndex;
      }
      continue;
    }
    if (c == ',' && !seenPoint)
      continue;
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      // No integer placeholder has come to release the integer digits, so the mark does it: ".00"
      // of 12.5 prints 12.50.
      if (intPlaceholders == 0)
        emitExcess();
      // With no fraction digit to show the mark goes too, so "0.##" of 3 is 3.
      if (shownFraction > 0)
        out += '.';
      continue;
    }
    if (c == '.' || c == ',')
      continue;
    out += c;
  }
  return out;
}

// The sections of a custom format, of which only the first three mean anything. Kept in place:
// the HUD formats numbers every frame.
struct FormatSections {
  // Views into the format string, usable only while its text is alive.
  std::array<std::string_view, 3> parts;
  size_t count = 0;
  size_t size() const { return count; }
  std::string_view operator[](size_t i) const { return parts[i]; }
  void push_back(std::string_view part) {
    if (count < parts.size())
      parts[count++] = part;
  }
};

FormatSections Sections(std::string_view format) {
  FormatSections sections;
  size_t start = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '\'' || c == '"') {
      const size_t end = format.find(c, i + 1);
      // Skipping quoted text, like the escaped character below, keeps a literal ';' from splitting
      // the format.
      i = end == std::string_view::npos ? format.size() : end;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      sections.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  // Runs even when nothing is left, so there is at least one section, and a final ';' yields an
  // empty one.
  sections.push_back(format.substr(start));
  return sections;
}

// Fraction digits that a custom section rounds to.
int SectionDecimals(std::string_view section) {
  // Counts the same placeholders as the first pass in Custom, by the same quote and escape rules;
  // the two have to agree for the choice of the zero section to match what is printed.
  int count = 0;
  bool seenPoint = false;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '\'' || c == '"') {
      const size_t end = section.find(c, i + 1);
      i = end == std::string_view::npos ? section.size() : end;
    } else if (c == '\\') {
      ++i;
    } else if (c == '.') {
      seenPoint = true;
    } else if (seenPoint && (c == '0' || c == '#')) {
      ++count;
    }
  }
  return count;
}

std::string CustomFormat(const Decimal& d, std::string_view format) {
  const FormatSections sections = Sections(format);
  if (sections.size() == 1)
    return Custom(d, sections[0], true);
  std::string_view chosen = sections[0];
  bool withSign = true;
  // An empty negative section falls back to the first one and its automatic minus: -5 with "0;" is
  // -5.
  if (d.negative && !d.IsZero() && !sections[1].empty()) {
    chosen = sections[1];
    withSign = false;
  }
  Decimal rounded = d;
  // The zero section is chosen by the rounded value, so 0.004 with "0.00;-0.00;none" prints none.
  RoundTo(rounded, SectionDecimals(chosen));
  if (rounded.IsZero() && sections.size() >= 3 && !sections[2].empty())
    chosen = sections[2];
  // A negative section brings its own sign or brackets, so it gets the magnitude: -5 with "0;(0)"
  // is (5).
  if (sections.size() >= 2 && !withSign) {
    Decimal magnitude = d;
    magnitude.negative = false;
    return Custom(magnitude, chosen, false);
  }
  return Custom(d, chosen, true);
}

struct Standard {
  char letter = 0;
  int precision = -1;  // -1 when not given
};

// Nullopt sends the caller to the custom pattern code. One ASCII letter with at most two digits
// counts as standard, so "F2" does, while "0.0" and "F100" do not.
std::optional<Standard> ParseStandard(std::string_view format) {
  if (format.empty())
    return Standard{'G', -1};
  const char letter = format[0];
  if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')))
    return std::nullopt;
  if (format.size() > 3)
    return std::nullopt;
  int precision = -1;
  if (format.size() > 1) {
    precision = 0;
    for (size_t i = 1; i < format.size(); ++i) {
      if (format[i] < '0' || format[i] > '9')
        return std::nullopt;
      precision = precision * 10 + (format[i] - '0');
    }
  }
  return Standard{letter, precision};
}

// One formatter for doubles, floats and integers; they differ in how digits are obtained.
struct Source {
  // When set, the digits come from here and value is ignored, which keeps large integers exact
  // instead of passing them through a double.
  std::optional<int64_t> integer;
  double value = 0;
  int precision = 15;  // significant digits the runtime keeps: 15 double, 7 float
  bool isFloat = false;

  Decimal Digits() const { return integer ? FromInteger(*integer) : FromDouble(value, precision); }
  Decimal Digits(int significant) const {
    return integer ? FromInteger(*integer) : FromDouble(value, significant);
  }
  Decimal ShortestDigits() const {
    if (integer)
      return FromInteger(*integer);
    // The float was widened to double on the way in. Narrowing it restores the same float, so the
    // search stops at the digits a float needs.
    return isFloat ? Shortest(static_cast<float>(value)) : Shortest(value);
  }
};

std::string Format(const Source& source, std::string_view format) {
  if (!source.integer && !std::isfinite(source.value))
    return SpecialText(Special(source.value));
  const std::optional<Standard> standard = ParseStandard(format);
  if (!standard)
    return CustomFormat(source.Digits(), format);
  const int p = standard->precision;
  switch (standard->letter) {
    case 'F':
    case 'f':
      return Fixed(source.Digits(), p < 0 ? 2 : p, false);
    case 'N':
    case 'n':
      return Fixed(source.Digits(), p < 0 ? 2 : p, true);
    case 'P':
    case 'p': {
      Decimal d = source.Digits();
      // Raising the exponent by two multiplies by 100 without touching the digits; zero has to
      // keep exponent 0.
      if (!d.IsZero())
        d.exponent += 2;
      return Fixed(d, p < 0 ? 2 : p, true) + " %";
    }
    case 'D':
    case 'd': {
      Decimal d = source.Digits();
      // Rounds before the integer digits are read: 2.5 with "D3" is 003. The minus goes outside
      // the padding, so -7 is -007.
      RoundTo(d, 0);
      std::string digits = IntegerPart(d, false);
      if (p > 0 && static_cast<int>(digits.size()) < p) {
        digits.insert(0, static_cast<size_t>(p) - digits.size(), '0');
      }
      return (d.negative && !d.IsZero() ? "-" : "") + digits;
    }
    case 'E':
    case 'e': {
      const int decimals = p < 0 ? 6 : p;
      // No more digits are requested than the type holds; Scientific fills the remaining places
      // with zeros.
      const int significant = std::min(decimals + 1, source.integer ? 19 : source.precision);
      Decimal d = source.Digits(significant);
      // RoundTo counts from the decimal mark, so the leading digit's place is subtracted. 12345
      // has exponent 5; two decimals give 2 + 1 - 5 = -2, which keeps 3 digits and prints
      // 1.23E+004.
      if (source.integer)
        RoundTo(d, decimals + 1 - d.exponent);
      return Scientific(d, decimals, standard->letter == 'E');
    }
    case 'G':
    case 'g': {
      // A precision of 0 means the same as none given.
      const int significant = p <= 0 ? (source.integer ? 19 : source.precision) : p;
      // 17 significant digits tell any two doubles apart, so more are not requested. The uncapped
      // count still sets where General turns scientific: 1234 with "G2" is 1.2E+03.
      Decimal d = source.Digits(source.integer ? 19 : std::min(significant, 17));
      if (source.integer)
        RoundTo(d, significant - d.exponent);
      std::string out = General(d, significant);
      if (standard->letter == 'g') {
        for (char& c : out) {
          if (c == 'E')
            c = 'e';
        }
      }
      return out;
    }
    case 'R':
    case 'r':
      // Shortest digits may number up to 17 for a double, yet the change to scientific layout
      // stays at 10^15.
      return General(source.ShortestDigits(), 15);
    case 'X':
    case 'x':
      if (source.integer) {
        char buffer[32];
        // The cast shows a negative integer as its 64-bit two's complement, so -1 is sixteen F
        // digits.
        std::snprintf(buffer, sizeof buffer, standard->letter == 'X' ? "%0*llX" : "%0*llx",
                      std::max(p, 1), static_cast<unsigned long long>(*source.integer));
        return buffer;
      }
      return General(source.Digits(), source.precision);
    default:
      // A letter with no layout of its own gets the general one instead of an error.
      return General(source.Digits(), source.precision);
  }
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

template <class T>
std::optional<T> ParseIntegral(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars accepts a minus, so without this test "+-5" would be read as -5.
    if (!text.empty() && text.front() == '-')
      return std::nullopt;
  }
  if (text.empty())
    return std::nullopt;
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The pointer test refuses leftovers such as "12a"; the error code covers values out of range.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size())
    return std::nullopt;
  return value;
}

// Rough decimal magnitude of a number's text (digits before the point of the first nonzero
// digit, plus the exponent): tells an overflow from an underflow.
int Magnitude(std::string_view text) {
  // 250e3 gives 3 + 3 = 6. Zeros after the mark count downwards until a nonzero digit appears, so
  // 0.004 gives -2.
  int magnitude = 0;
  bool seenNonzero = false;
  bool seenPoint = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      seenPoint = true;
    } else if (c >= '0' && c <= '9') {
      if (!seenNonzero && c != '0')
        seenNonzero = true;
      if (seenNonzero && !seenPoint)
        ++magnitude;
      if (!seenNonzero && seenPoint)
        --magnitude;
    } else if (c == 'e' || c == 'E') {
      break;
    }
  }
  if (i < text.size()) {
    long exponent = std::strtol(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
    // strtol saturates on an enormous exponent; the clamp then keeps the sum within int.
    exponent = std::clamp(exponent, -100000L, 100000L);
    magnitude += static_cast<int>(exponent);
  }
  return magnitude;
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    // The sign is taken off and put back at the end because from_chars refuses a leading plus. A
    // second sign is rejected just below.
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.front() == '+' || text.front() == '-')
    return std::nullopt;
  if (EqualsIgnoreCaseAscii(text, "nan"))
    return std::numeric_limits<T>::quiet_NaN();
  if (EqualsIgnoreCaseAscii(text, "infinity") || EqualsIgnoreCaseAscii(text, "inf")) {
    return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
  }
  // Only decimal notation: no hexadecimal floats, no other spellings of infinity or NaN.
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) {
      return std::nullopt;
    }
  }
  T value{};
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  // from_chars moves past a well-formed number even when it is out of range, so leftover text can
  // be refused before the range is considered.
  if (result.ptr != text.data() + text.size())
    return std::nullopt;
  if (result.ec == std::errc::result_out_of_range) {
    // The same error code stands for too large and too small: 1e400 has magnitude 401 and is
    // refused, 1e-400 has -399 and becomes 0.
    if (Magnitude(text) > 0)
      return std::nullopt;
    value = 0;
  } else if (result.ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) {
  Source source;
  source.value = value;
  source.precision = 15;
  return Format(source, format);
}

std::string FormatNumber(float value, std::string_view format) {
  Source source;
  // Widening to double is exact; isFloat remembers that shortest digits must be sought for a
  // float.
  source.value = value;
  source.precision = 7;
  source.isFloat = true;
  return Format(source, format);
}

std::string FormatInteger(int64_t value, std::string_view format) {
  Source source;
  source.integer = value;
  source.precision = 19;
  return Format(source, format);
}

std::string FormatInt(int64_t value) {
  return std::to_string(value);
}

std::string FormatFloat(float value) {
  if (!std::isfinite(value))
    return SpecialText(Special(value));
  return General(Shortest(value), 15);
}

std::string FormatDouble(double value) {
  if (!std::isfinite(value))
    return SpecialText(Special(value));
  return General(Shortest(value), 15);
}

std::optional<int32_t> ParseInt32(std::string_view text) {
  return ParseIntegral<int32_t>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text) {
  return ParseIntegral<int64_t>(text);
}
std::optional<float> ParseFloat(std::string_view text) {
  return ParseReal<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
  return ParseReal<double>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
  text = Trim(text);
  if (EqualsIgnoreCaseAscii(text, "true"))
    return true;
  if (EqualsIgnoreCaseAscii(text, "false"))
    return false;
  return std::nullopt;
}

// Works on bytes and changes only A to Z, so multi-byte UTF-8 passes through intact.
std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

// Returns a view into the caller's text, which must outlive it; text made only of blanks gives an
// empty view.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      // Also reached for empty text, which gives one empty field, and after a final separator,
      // where start equals the size and the last field is empty.
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
}

std::string PercentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Goes by bytes, not characters, so a multi-byte UTF-8 character becomes several %XX groups.
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HexDigitChar(c >> 4, HexCase::Upper);
      out += HexDigitChar(c, HexCase::Upper);
    }
  }
  return out;
}

}  // namespace kestrel::platform
