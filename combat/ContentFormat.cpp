#include "combat/ContentFormat.h"

#include <algorithm>

#include "platform/base/Json.h"

namespace kestrel {

using platform::Json;

namespace {

// A list goes on one line when it holds only numbers, booleans or nulls and the line stays
// readable; longer lists keep one value per line so a diff shows which value changed.
constexpr size_t kMaxInlineWidth = 100;

bool IsPlain(const Json& v) {
  return v.is_number() || v.is_boolean() || v.is_null();
}

std::string Scalar(const Json& v) {
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void Write(const Json& v, size_t indent, size_t column, std::string& out) {
  const std::string pad(indent, ' ');
  const std::string inner(indent + 2, ' ');
  if (v.is_object()) {
    if (v.empty()) {
      out += "{}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (const auto& [key, value] : v.items()) {
      const std::string keyText = Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
      out += inner + keyText + ": ";
      Write(value, indent + 2, inner.size() + keyText.size() + 2, out);
      out += ++i < v.size() ? ",\n" : "\n";
    }
    out += pad + "}";
    return;
  }
  if (v.is_array()) {
    if (v.empty()) {
      out += "[]";
      return;
    }
    if (std::all_of(v.begin(), v.end(), IsPlain)) {
      std::string line = "[";
      for (size_t i = 0; i < v.size(); ++i) line += (i ? ", " : "") + Scalar(v[i]);
      line += "]";
      if (column + line.size() <= kMaxInlineWidth) {
        out += line;
        return;
      }
    }
    out += "[\n";
    for (size_t i = 0; i < v.size(); ++i) {
      out += inner;
      Write(v[i], indent + 2, inner.size(), out);
      out += i + 1 < v.size() ? ",\n" : "\n";
    }
    out += pad + "]";
    return;
  }
  out += Scalar(v);
}

}  // namespace

platform::Result<std::string> FormatContentText(std::string_view text, std::string_view where) {
  platform::Result<Json> before = platform::ParseJson(text, where);
  if (!before)
    return before.error();
  std::string out;
  Write(*before, 0, 0, out);
  out += "\n";
  // The layout may move values, never change them: the same values of the same types, to the
  // bit (the compact forms compare numbers by their shortest round-trip text and kind).
  platform::Result<Json> after = platform::ParseJson(out, where);
  if (!after || platform::DumpCompact(*after) != platform::DumpCompact(*before))
    return platform::Error{std::string(where) + ": laying the file out would change its values"};
  return out;
}

}  // namespace kestrel
