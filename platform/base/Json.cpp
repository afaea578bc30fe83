#include "platform/base/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/base/JsonLocator.h"
#include "platform/base/TextFormat.h"

namespace kestrel::platform {
namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1,
// column 2: " (or just the bracketed id); the position is reported separately, so only the
// reason is kept.
std::string Reason(std::string_view what) {
  if (what.starts_with("[json.exception.")) {
    if (const size_t close = what.find("] "); close != std::string_view::npos)
      what.remove_prefix(close + 2);
  }
  if (what.starts_with("parse error")) {
    if (const size_t colon = what.find(": "); colon != std::string_view::npos)
      what.remove_prefix(colon + 2);
  }
  return std::string(what);
}

template <class T>
std::optional<T> IntegralFromDouble(double d) {
  // Tested before the cast, because converting a NaN, an infinity or an out-of-range double to an
  // integer is undefined. Fractions are refused rather than rounded: 3.0 passes, 3.5 does not.
  if (!std::isfinite(d) || std::trunc(d) != d)
    return std::nullopt;
  // Both limits are exactly representable as doubles only for the lower one; compare so the
  // upper limit (2^31 - 1 or 2^63 - 1) is excluded when it rounds up.
  if (d < static_cast<double>(std::numeric_limits<T>::min()) ||
      d >= -static_cast<double>(std::numeric_limits<T>::min())) {
    return std::nullopt;
  }
  return static_cast<T>(d);
}

// Reads an integer from whichever form the value has, refusing what T cannot hold. `parse` is the
// text parser for the same T. Booleans, null, arrays and objects give nullopt.
template <class T>
std::optional<T> AsIntegral(const Json& value, std::optional<T> (*parse)(std::string_view)) {
  switch (value.type()) {
    case Json::value_t::number_integer: {
      const int64_t v = value.get<int64_t>();
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
        return std::nullopt;
      }
      return static_cast<T>(v);
    }
    case Json::value_t::number_unsigned: {
      const uint64_t v = value.get<uint64_t>();
      // Compared as unsigned, so 2^63 is refused instead of turning negative in the cast.
      if (v > static_cast<uint64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
      return static_cast<T>(v);
    }
    case Json::value_t::number_float:
      return IntegralFromDouble<T>(value.get<double>());
    case Json::value_t::string: {
      const std::string& text = value.get_ref<const std::string&>();
      // The integer parser goes first because a double is exact only up to 2^53:
      // "9007199254740993" read as a double would end in 2.
      if (const std::optional<T> parsed = parse(text))
        return parsed;
      // "3.0" is as integral as 3.0.
      if (const std::optional<double> d = ParseDouble(text))
        return IntegralFromDouble<T>(*d);
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

namespace {

// The offset of the first bracket that opens level maxDepth + 1, or npos. Strings are skipped
// so brackets inside them do not count.
size_t FindTooDeep(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > maxDepth)
          return i;
        break;
      case ']':
      case '}':
        if (depth > 0)
          --depth;
        break;
      default:
        break;
    }
  }
  return std::string_view::npos;
}

// Builds the tree as the library's own parser does, but hears about every fault with its
// position: a number too large for a double is reported as an exception without one.
// Also stops at the first container deeper than the limit; the library's parser does not
// recurse, so it gets there safely, and nothing deeper is built.
class DomBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
 public:
  DomBuilder(Json& document, int maxDepth)
      : json_sax_dom_parser(document, false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t elements) {
    return Enter() && json_sax_dom_parser::start_object(elements);
  }
  bool start_array(std::size_t elements) {
    return Enter() && json_sax_dom_parser::start_array(elements);
  }
  bool end_object() {
    --depth_;
    return json_sax_dom_parser::end_object();
  }
  bool end_array() {
    --depth_;
    return json_sax_dom_parser::end_array();
  }

  bool parse_error(std::size_t at, const std::string& /*token*/,
                   const nlohmann::detail::exception& e) {
    Fail(at, e.what());
    return false;
  }

  void Fail(std::size_t at, std::string message) {
    if (failed)
      return;
    failed = true;
    position = at;
    what = std::move(message);
  }

  bool failed = false;
  bool tooDeep = false;
  std::size_t position = 0;
  std::string what;

 private:
  bool Enter() {
    if (++depth_ <= maxDepth_)
      return true;
    tooDeep = true;
    return false;
  }

  int maxDepth_;
  int depth_ = 0;
};

void Place(std::string_view text, size_t offset, JsonFault& fault) {
  const TextPosition at = PositionOfOffset(text, offset);
  fault.line = at.line;
  fault.column = at.column;
}

}  // namespace

std::string JsonFault::Describe() const {
  const std::string at = "at line " + std::to_string(line) + ", column " + std::to_string(column);
  return (kind == Kind::Syntax ? "invalid JSON " : "JSON refused ") + at + ": " + reason;
}

std::optional<Json> ParseJsonText(std::string_view text, JsonFault& fault,
                                  const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    fault.kind = JsonFault::Kind::TooLarge;
    fault.reason = std::to_string(text.size()) + " bytes is more than the limit of " +
                   std::to_string(limits.maxBytes);
    Place(text, limits.maxBytes, fault);
    return std::nullopt;
  }
  Json document;
  DomBuilder builder(document, limits.maxDepth);
  bool parsed = false;
  try {
    parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    builder.Fail(0, e.what());
  }
  if (parsed && !builder.failed && !builder.tooDeep)
    return document;
  if (builder.tooDeep) {
    // The parser's position is not handed to the builder; the bracket that went too deep is
    // found by counting again, which only failing input pays for.
    fault.kind = JsonFault::Kind::TooDeep;
    fault.reason = "nested deeper than " + std::to_string(limits.maxDepth) + " levels";
    const size_t deep = FindTooDeep(text, limits.maxDepth);
    Place(text, deep == std::string_view::npos ? 0 : deep, fault);
    return std::nullopt;
  }
  fault.kind = JsonFault::Kind::Syntax;
  fault.reason = Reason(builder.what);
  // The position is 1-based and points just past the offending character.
  Place(text, builder.position > 0 ? builder.position - 1 : 0, fault);
  return std::nullopt;
}

Result<Json> ParseJson(std::string_view text, std::string_view where, const JsonLimits& limits) {
  JsonFault fault;
  if (std::optional<Json> document = ParseJsonText(text, fault, limits))
    return std::move(*document);
  return Error{std::string(where) + ": " + fault.Describe()};
}

// Indent -1 puts everything on one line. The replace handler writes U+FFFD for invalid UTF-8,
// where the default handler would throw.
std::string DumpCompact(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An indent of 0 still breaks lines, and a negative one gives the compact form.
std::string DumpIndented(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// Goes through the shortest text that identifies the float, so 0.1f is stored as 0.1 and not as
// 0.10000000149011612. NaN and infinities have no JSON form and become null.
Json FloatToJson(float value) {
  if (!std::isfinite(value))
    return nullptr;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  double widened = 0;
  // to_chars writes no terminator, so result.ptr marks where the digits end.
  std::from_chars(buffer, result.ptr, widened);
  return widened;
}

std::optional<int32_t> AsInt(const Json& value) {
  return AsIntegral<int32_t>(value, ParseInt32);
}
std::optional<int64_t> AsInt64(const Json& value) {
  return AsIntegral<int64_t>(value, ParseInt64);
}

// NaN and infinities are refused: a value read from outside must be a real number before it
// reaches game arithmetic.
std::optional<double> AsDouble(const Json& value) {
  std::optional<double> d;
  if (value.is_number()) {
    // Integers beyond 2^53 may be rounded here.
    d = value.get<double>();
  } else if (value.is_string()) {
    d = ParseDouble(value.get_ref<const std::string&>());
  }
  if (d && !std::isfinite(*d))
    return std::nullopt;
  return d;
}

std::optional<float> AsFloat(const Json& value) {
  std::optional<float> f;
  if (value.is_number()) {
    const double d = value.get<double>();
    // Halfway between FLT_MAX and 2^128: from here on the value rounds to infinity.
    constexpr double kFloatOverflow = 3.4028235677973366e38;
    // The negated test also refuses NaN. Values slightly above FLT_MAX but below the bound still
    // round to FLT_MAX and are accepted.
    if (!(std::fabs(d) < kFloatOverflow))
      return std::nullopt;
    f = static_cast<float>(d);
  } else if (value.is_string()) {
    f = ParseFloat(value.get_ref<const std::string&>());
  }
  if (f && !std::isfinite(*f))
    return std::nullopt;
  return f;
}

std::optional<bool> AsBool(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      // Unsigned values of 2^63 and above wrap to negative numbers here, so they cannot be
      // mistaken for 0 or 1. Floating-point values such as 1.0 take the default branch and are
      // refused.
      const int64_t v = value.get<int64_t>();
      if (v == 0 || v == 1)
        return v == 1;
      return std::nullopt;
    }
    case Json::value_t::string: {
      const std::string& text = value.get_ref<const std::string&>();
      if (const std::optional<bool> b = ParseBool(text))
        return b;
      const std::string_view trimmed = Trim(text);
      if (trimmed == "0")
        return false;
      if (trimmed == "1")
        return true;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// Strict, unlike the numeric readers: a number or boolean is not turned into text.
std::optional<std::string> AsString(const Json& value) {
  if (value.is_string())
    return value.get<std::string>();
  return std::nullopt;
}

// The pointer refers into obj, so it must not outlive obj or be kept across changes to it. A
// member holding JSON null gives a valid pointer, whereas an absent key or a non-object gives
// nullptr.
const Json* JsonMember(const Json& obj, std::string_view key) {
  if (!obj.is_object())
    return nullptr;
  const auto it = obj.find(std::string(key));
  return it == obj.end() ? nullptr : &*it;
}

namespace {

// Shared by the typed readers below; `read` is called only when the key exists.
template <class T>
std::optional<T> Member(const Json& obj, std::string_view key,
                        std::optional<T> (*read)(const Json&)) {
  const Json* member = JsonMember(obj, key);
  return member ? read(*member) : std::nullopt;
}

}  // namespace

std::optional<int32_t> JsonInt(const Json& obj, std::string_view key) {
  return Member<int32_t>(obj, key, AsInt);
}
std::optional<int64_t> JsonInt64(const Json& obj, std::string_view key) {
  return Member<int64_t>(obj, key, AsInt64);
}
std::optional<float> JsonFloat(const Json& obj, std::string_view key) {
  return Member<float>(obj, key, AsFloat);
}
std::optional<double> JsonDouble(const Json& obj, std::string_view key) {
  return Member<double>(obj, key, AsDouble);
}
std::optional<bool> JsonBool(const Json& obj, std::string_view key) {
  return Member<bool>(obj, key, AsBool);
}
std::optional<std::string> JsonString(const Json& obj, std::string_view key) {
  return Member<std::string>(obj, key, AsString);
}

}  // namespace kestrel::platform
