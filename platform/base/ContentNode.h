#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Json.h"

namespace kestrel::platform {

class ContentReader;

enum class Need { Optional, Required };
enum class Empty { Allowed, Refused };

// Inclusive bounds; the defaults mean "any int32" / "any finite float".
struct IntRange {
  int64_t min = std::numeric_limits<int32_t>::min();
  int64_t max = std::numeric_limits<int32_t>::max();
};
struct FloatRange {
  float min = -std::numeric_limits<float>::infinity();
  float max = std::numeric_limits<float>::infinity();
};

// The problem with a value read as the given type, or "" when it is fine. Content nodes and the
// component field codecs share these so a field says the same as any other content value.
// Integers must be JSON integers; numbers must be finite and fit a float.
std::string CheckInt(const Json& value, const IntRange& range = {});
std::string CheckFloat(const Json& value, const FloatRange& range = {});
// A list of exactly `count` numbers (any length when count is 0), each as CheckFloat.
std::string CheckFloats(const Json& value, size_t count, const FloatRange& range = {});

// The member of `known` nearest to `key` when it is close enough to be a slip of the
// keyboard (a changed letter case, a letter dropped or swapped), else "".
std::string NearestKey(std::string_view key, std::span<const std::string_view> known);

// One value of a document being read, with its JSON path. A node may stand for a member that is
// absent; reading it gives nullopt, and with Need::Required reports `missing "key"` at the
// parent, the place a designer adds it. Every problem goes to the reader's errors; a read that
// fails gives nullopt and the caller carries on, so one pass reports everything.
class ContentNode {
 public:
  ContentNode(ContentReader& reader, const Json* value, std::string path);

  bool present() const { return value_ != nullptr; }
  // The raw value; asserts present().
  const Json& json() const;
  const std::string& path() const { return path_; }
  ContentReader& reader() const { return *reader_; }

  bool IsObject() const { return value_ != nullptr && value_->is_object(); }
  bool IsArray() const { return value_ != nullptr && value_->is_array(); }
  // True for an object (list). Otherwise reports "expected an object" ("expected a list"),
  // or `missing "key"` when absent and required, and gives false.
  bool ExpectObject(Need need = Need::Required) const;
  bool ExpectArray(Need need = Need::Required) const;

  bool Has(std::string_view key) const;
  // A member (absent when this is not an object or has no such key) or an element.
  ContentNode operator[](std::string_view key) const;
  ContentNode operator[](size_t index) const;
  // The elements of a list (none for anything else).
  std::vector<ContentNode> Elements() const;
  size_t size() const;

  // Records a problem at this node (at the parent for an absent member).
  void Error(std::string message) const;

  std::optional<int32_t> AsInt(Need need = Need::Optional, const IntRange& range = {}) const;
  std::optional<float> AsFloat(Need need = Need::Optional, const FloatRange& range = {}) const;
  std::optional<bool> AsBool(Need need = Need::Optional) const;
  std::optional<std::string> AsString(Need need = Need::Optional,
                                      Empty empty = Empty::Allowed) const;
  // A list of exactly `count` numbers, or of any length when count is 0.
  std::optional<std::vector<float>> AsFloats(Need need = Need::Optional, size_t count = 0,
                                             const FloatRange& range = {}) const;
  std::optional<std::vector<std::string>> AsStrings(Need need = Need::Optional) const;
  std::optional<glm::vec2> AsVec2(Need need = Need::Optional) const;
  std::optional<glm::vec3> AsVec3(Need need = Need::Optional) const;

  // The same reads of a member.
  std::optional<int32_t> Int(std::string_view key, Need need = Need::Optional,
                             const IntRange& range = {}) const {
    return (*this)[key].AsInt(need, range);
  }
  std::optional<float> Float(std::string_view key, Need need = Need::Optional,
                             const FloatRange& range = {}) const {
    return (*this)[key].AsFloat(need, range);
  }
  std::optional<bool> Bool(std::string_view key, Need need = Need::Optional) const {
    return (*this)[key].AsBool(need);
  }
  std::optional<std::string> String(std::string_view key, Need need = Need::Optional,
                                    Empty empty = Empty::Allowed) const {
    return (*this)[key].AsString(need, empty);
  }
  std::optional<glm::vec3> Vec3(std::string_view key, Need need = Need::Optional) const {
    return (*this)[key].AsVec3(need);
  }

  // Reports every member whose key is not in `known`: `unknown member "titleEN" (did you mean
  // "TitleEN"?)`. Does nothing for a value that is not an object.
  void CheckKeys(std::span<const std::string_view> known) const;
  void CheckKeys(std::initializer_list<std::string_view> known) const {
    CheckKeys(std::span<const std::string_view>(known.begin(), known.size()));
  }

 private:
  // A missing member: reported as `missing "key"` at the parent's path.
  ContentNode(ContentReader& reader, std::string parentPath, std::string key);
  // Common head of the reads: false (with `missing` reported when required) when absent.
  bool Present(Need need) const;
  static std::string Join(const std::string& path, std::string_view key);

  ContentReader* reader_;
  const Json* value_;
  std::string path_;
  std::string parentPath_;
  std::string missingKey_;
};

}  // namespace kestrel::platform
