#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/Result.h"

namespace kestrel::platform {

// Objects keep their keys in insertion order, so files read, edited and written back keep
// their layout.
using Json = nlohmann::ordered_json;

// Outside input beyond these limits is refused: a text over the size before it is parsed, a
// nesting over the depth as soon as the parser reaches it (nothing deeper is built). Deeper
// trees would exhaust the stack of code that walks or writes them (dump and copy recurse), and
// the size bounds the memory one answer or file can take. Files get 8 MB; callers with tighter
// needs (request bodies, 64 KB) pass their own.
inline constexpr int kJsonMaxDepth = 64;
inline constexpr size_t kJsonMaxFileBytes = size_t{8} << 20;
inline constexpr size_t kJsonMaxBodyBytes = size_t{64} << 10;

struct JsonLimits {
  size_t maxBytes = kJsonMaxFileBytes;
  // Arrays and objects inside one another; a scalar adds no level.
  int maxDepth = kJsonMaxDepth;
};

// Why a text was refused and where (1-based line and column; the column counts bytes).
struct JsonFault {
  enum class Kind { Syntax, TooDeep, TooLarge };
  Kind kind = Kind::Syntax;
  std::string reason;
  size_t line = 0;
  size_t column = 0;

  // "invalid JSON at line 3, column 8: <reason>" (without the source).
  std::string Describe() const;
};

// The document, or nullopt with `fault` filled in. Never throws.
std::optional<Json> ParseJsonText(std::string_view text, JsonFault& fault,
                                  const JsonLimits& limits = {});

// `where` names the source (a file name, "server answer for /profile") in the error message,
// together with the line and column of the fault.
Result<Json> ParseJson(std::string_view text, std::string_view where,
                       const JsonLimits& limits = {});

// Never throws: text that is not valid UTF-8 is written with U+FFFD in its place.
std::string DumpCompact(const Json& value);
std::string DumpIndented(const Json& value, int indent = 2);

// A float as the JSON number with the float's shortest text (0.1f is written "0.1", not
// "0.10000000149011612"). NaN and infinities become null.
Json FloatToJson(float value);

// Lenient readers: a number or a boolean may arrive as a JSON value or as a string holding
// one ("12", "1.5", "true"/"false" in any letter case). A missing key, a value of another
// type or a number out of the target's range gives nullopt; nothing here throws.
// Integers accept integral floating values (3.0) but not fractional ones (3.5); floats and
// doubles refuse NaN and infinities.
std::optional<int32_t> AsInt(const Json& value);
std::optional<int64_t> AsInt64(const Json& value);
std::optional<float> AsFloat(const Json& value);
std::optional<double> AsDouble(const Json& value);
// true/false, "true"/"false" in any case, and 0/1 (as numbers or strings).
std::optional<bool> AsBool(const Json& value);
// Strings only: numbers are not turned into text.
std::optional<std::string> AsString(const Json& value);

// The member `key` of an object, or nullptr when obj is not an object or has no such key.
const Json* JsonMember(const Json& obj, std::string_view key);

std::optional<int32_t> JsonInt(const Json& obj, std::string_view key);
std::optional<int64_t> JsonInt64(const Json& obj, std::string_view key);
std::optional<float> JsonFloat(const Json& obj, std::string_view key);
std::optional<double> JsonDouble(const Json& obj, std::string_view key);
std::optional<bool> JsonBool(const Json& obj, std::string_view key);
std::optional<std::string> JsonString(const Json& obj, std::string_view key);

}  // namespace kestrel::platform
