/*
 * Reads typed values out of a JSON document and reports each problem with the path where it lies.
 * A ContentNode pairs a JSON value with its path; indexing it gives further nodes, and a member
 * that is not there gives an absent node, so lookups can be chained without checks. The As and
 * Expect methods first go through Present, then test the type, and send problems to the shared
 * ContentReader while the caller gets nullopt or false. The Check functions do the value tests
 * without a reader and return the problem as text, empty when the value is fine.
 */
#include "platform/base/ContentNode.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

#include "platform/base/ContentReader.h"

namespace kestrel::platform {
namespace {

// The default bounds mark "no limit" in the range texts, and AsInt clamps to them.
constexpr IntRange kAnyInt{};

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

template <class T>
std::string Number(T v) {
  if constexpr (std::is_floating_point_v<T>) {
    char buffer[32];
    // Gives the shortest text that reads back as the same value, so 0.1f shows as 0.1. to_chars
    // writes no terminating zero, hence the explicit end.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return std::string(buffer, end);
  } else {
    return std::to_string(v);
  }
}

// " from 0 to 31", " of at least 0", " of at most 1", or "" for no bounds.
template <class T>
std::string RangeText(T min, T max, T lowest, T highest) {
  const bool low = min != lowest;
  const bool high = max != highest;
  if (low && high)
    return " from " + Number(min) + " to " + Number(max);
  if (low)
    return " of at least " + Number(min);
  if (high)
    return " of at most " + Number(max);
  return "";
}

std::string IntRangeText(const IntRange& r) {
  return RangeText(r.min, r.max, kAnyInt.min, kAnyInt.max);
}

std::string FloatRangeText(const FloatRange& r) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return RangeText(r.min, r.max, -inf, inf);
}

// Edits (insert, delete, change, swap of neighbours) that turn a into b.
size_t EditDistance(std::string_view a, std::string_view b) {
  const size_t w = b.size() + 1;
  // d[i * w + j] is the distance between the first i characters of a and the first j of b, stored
  // row by row. The first row and column are the cost of building from, or cutting down to, an
  // empty text.
  std::vector<size_t> d((a.size() + 1) * w);
  for (size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      size_t best =
          std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + cost});
      // Swapped neighbours count as one edit: for "hp" and "ph" the last cell takes d[0] + 1 = 1,
      // where two changes would cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        best = std::min(best, d[(i - 2) * w + j - 2] + 1);
      d[i * w + j] = best;
    }
  }
  return d[a.size() * w + b.size()];
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, so each char goes through
           // unsigned char first.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

// The checks run whenever a template is instantiated, mid-fight too: a valid value builds no
// text (and so takes no memory); only a problem is described.
std::string CheckInt(const Json& value, const IntRange& range) {
  const auto expected = [&] { return "expected an integer" + IntRangeText(range); };
  if (!value.is_number_integer())
    return expected();
  if (value.is_number_unsigned()) {
    // JSON's non-negative integers arrive unsigned: both ends of the range apply to them too.
    const uint64_t u = value.get<uint64_t>();
    // The signs are tested before the casts, since a negative bound would wrap to a huge unsigned
    // number: with a maximum of -1, the value 3 would otherwise pass.
    if (range.max < 0 || u > static_cast<uint64_t>(range.max) ||
        (range.min > 0 && u < static_cast<uint64_t>(range.min)))
      return expected();
    return {};
  }
  const int64_t v = value.get<int64_t>();
  return v < range.min || v > range.max ? expected() : std::string();
}

std::string CheckFloat(const Json& value, const FloatRange& range) {
  if (!value.is_number())
    return "expected a number" + FloatRangeText(range);
  const double d = value.get<double>();
  // Halfway between FLT_MAX and 2^128: from here on the value rounds to infinity.
  constexpr double kFloatOverflow = 3.4028235677973366e38;
  // Written as a negated "less than" so that NaN, which fails every ordered comparison, is refused
  // as well.
  if (!(std::fabs(d) < kFloatOverflow))
    return "does not fit a 32-bit float";
  const float f = static_cast<float>(d);
  // The range is tested on the rounded float, the value the caller will use. With a minimum of
  // 0.1f, the JSON number 0.1 passes, though as a double it is slightly below that bound.
  if (f < range.min || f > range.max)
    return "expected a number" + FloatRangeText(range);
  return {};
}

std::string CheckFloats(const Json& value, size_t count, const FloatRange& range) {
  // A count of 0 accepts a list of any length, the empty one included.
  if (!value.is_array() || (count != 0 && value.size() != count))
    return count == 0 ? "expected a list of numbers"
                      : "expected a list of " + std::to_string(count) + " numbers";
  for (size_t i = 0; i < value.size(); ++i) {
    std::string problem = CheckFloat(value[i], range);
    if (!problem.empty())
      return "[" + std::to_string(i) + "]: " + problem;
  }
  return {};
}

std::string NearestKey(std::string_view key, std::span<const std::string_view> known) {
  std::string_view best;
  size_t bestDistance = std::string_view::npos;
  for (std::string_view k : known) {
    // A key that differs only in case counts as an exact match and wins over any respelling. On a
    // tie the earlier known key stays.
    const size_t d = SameIgnoringCase(key, k) ? 0 : EditDistance(key, k);
    if (d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  // Short keys differ from each other in a letter or two anyway; only a slip close to the
  // length of the key is worth a suggestion.
  const size_t allowed = key.size() <= 4 ? 1 : key.size() <= 8 ? 2 : 3;
  // "heatlh" has 6 letters, so 2 edits are allowed, and "health" is 1 swap away. With no known
  // keys the distance stays at npos and nothing is suggested.
  return bestDistance <= allowed ? std::string(best) : std::string();
}

// Both pointers are borrowed: the reader and the JSON document must outlive the node.
ContentNode::ContentNode(ContentReader& reader, const Json* value, std::string path)
    : reader_(&reader), value_(value), path_(std::move(path)) {}

// Makes an absent node: path_ is where the member would be, parentPath_ the place that exists and
// takes the report. Members are initialised in declaration order, so path_, which reads both
// strings, must be declared ahead of the two that move from them.
ContentNode::ContentNode(ContentReader& reader, std::string parentPath, std::string key)
    : reader_(&reader),
      value_(nullptr),
      path_(Join(parentPath, key)),
      parentPath_(std::move(parentPath)),
      missingKey_(std::move(key)) {}

std::string ContentNode::Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Only for a node known to be present; the assert checks this only in builds without NDEBUG.
const Json& ContentNode::json() const {
  assert(value_ != nullptr && "ContentNode::json() of an absent member");
  return *value_;
}

void ContentNode::Error(std::string message) const {
  reader_->Error(value_ ? path_ : parentPath_, std::move(message));
}

// After true, value_ may be dereferenced. An absent optional member passes silently. An explicit
// JSON null counts as present, so the type tests that follow refuse it.
bool ContentNode::Present(Need need) const {
  if (value_ != nullptr)
    return true;
  if (need == Need::Required)
    reader_->Error(parentPath_, "missing " + Quote(missingKey_));
  return false;
}

bool ContentNode::ExpectObject(Need need) const {
  if (!Present(need))
    return false;
  if (value_->is_object())
    return true;
  Error("expected an object");
  return false;
}

bool ContentNode::ExpectArray(Need need) const {
  if (!Present(need))
    return false;
  if (value_->is_array())
    return true;
  Error("expected a list");
  return false;
}

bool ContentNode::Has(std::string_view key) const {
  return value_ != nullptr && JsonMember(*value_, key) != nullptr;
}

ContentNode ContentNode::operator[](std::string_view key) const {
  if (value_ != nullptr) {
    if (const Json* member = JsonMember(*value_, key))
      return ContentNode(*reader_, member, Join(path_, key));
  }
  if (value_ == nullptr) {
    // Inside an absent member: the first absent key is the one to report.
    ContentNode absent = *this;
    // The copy keeps parentPath_ and missingKey_. If the root has no "a", then root["a"]["b"] has
    // the path "a.b" but still reports "a" as missing from the root.
    absent.path_ = Join(path_, key);
    return absent;
  }
  return ContentNode(*reader_, path_, std::string(key));
}

ContentNode ContentNode::operator[](size_t index) const {
  const std::string path = path_ + "[" + std::to_string(index) + "]";
  if (value_ != nullptr && value_->is_array() && index < value_->size())
    return ContentNode(*reader_, &(*value_)[index], path);
  if (value_ == nullptr) {
    ContentNode absent = *this;
    absent.path_ = path;
    return absent;
  }
  // The constructor would join an empty key with a dot, so the path and key are set by hand. Index
  // 3 past the end of "items" gives the path "items[3]" and reports "[3]" as missing at "items".
  ContentNode absent(*reader_, path_, "");
  absent.path_ = path;
  absent.missingKey_ = "[" + std::to_string(index) + "]";
  return absent;
}

// Gives an empty list for an absent node or a value that is not a list, without a report;
// ExpectArray is the call that reports.
std::vector<ContentNode> ContentNode::Elements() const {
  std::vector<ContentNode> out;
  if (!IsArray())
    return out;
  out.reserve(value_->size());
  for (size_t i = 0; i < value_->size(); ++i)
    out.emplace_back(*reader_, &(*value_)[i], path_ + "[" + std::to_string(i) + "]");
  return out;
}

size_t ContentNode::size() const {
  // The JSON library gives a plain number or text the size 1; here such a value has no members and
  // counts as 0.
  return value_ != nullptr && (value_->is_array() || value_->is_object()) ? value_->size() : 0;
}

std::optional<int32_t> ContentNode::AsInt(Need need, const IntRange& range) const {
  if (!Present(need))
    return std::nullopt;
  // A range wider than int32 still yields an int32.
  IntRange r = range;
  r.min = std::max(r.min, kAnyInt.min);
  r.max = std::min(r.max, kAnyInt.max);
  std::string problem = CheckInt(*value_, r);
  if (!problem.empty()) {
    Error(std::move(problem));
    return std::nullopt;
  }
  // The clamped range keeps this cast exact: with a maximum of 5000000000, the value 3000000000 is
  // refused, not cut down.
  return static_cast<int32_t>(value_->get<int64_t>());
}

std::optional<float> ContentNode::AsFloat(Need need, const FloatRange& range) const {
  if (!Present(need))
    return std::nullopt;
  std::string problem = CheckFloat(*value_, range);
  if (!problem.empty()) {
    Error(std::move(problem));
    return std::nullopt;
  }
  return static_cast<float>(value_->get<double>());
}

std::optional<bool> ContentNode::AsBool(Need need) const {
  if (!Present(need))
    return std::nullopt;
  if (!value_->is_boolean()) {
    Error("expected true or false");
    return std::nullopt;
  }
  return value_->get<bool>();
}

std::optional<std::string> ContentNode::AsString(Need need, Empty empty) const {
  if (!Present(need))
    return std::nullopt;
  if (!value_->is_string()) {
    Error("expected a text");
    return std::nullopt;
  }
  const std::string& text = value_->get_ref<const std::string&>();
  if (empty == Empty::Refused && text.empty()) {
    Error("must not be empty");
    return std::nullopt;
  }
  return text;
}

std::optional<std::vector<float>> ContentNode::AsFloats(Need need, size_t count,
                                                        const FloatRange& range) const {
  if (!Present(need))
    return std::nullopt;
  if (!value_->is_array() || (count != 0 && value_->size() != count)) {
    // The shape is already known to be wrong, so CheckFloats returns its message for that and
    // never reaches the elements.
    Error(CheckFloats(*value_, count, range));
    return std::nullopt;
  }
  std::vector<float> out;
  out.reserve(value_->size());
  bool ok = true;
  for (const ContentNode& e : Elements()) {
    // Read before ok is looked at, so every bad element is reported under its own path, where
    // CheckFloats stops at the first.
    const std::optional<float> f = e.AsFloat(Need::Required, range);
    ok = ok && f.has_value();
    // The 0 only fills the place of a bad element; the list is dropped below once ok is false.
    out.push_back(f.value_or(0.0f));
  }
  if (!ok)
    return std::nullopt;
  return out;
}

std::optional<std::vector<std::string>> ContentNode::AsStrings(Need need) const {
  if (!Present(need))
    return std::nullopt;
  if (!value_->is_array()) {
    Error("expected a list of texts");
    return std::nullopt;
  }
  std::vector<std::string> out;
  out.reserve(value_->size());
  bool ok = true;
  for (const ContentNode& e : Elements()) {
    std::optional<std::string> s = e.AsString(Need::Required);
    ok = ok && s.has_value();
    out.push_back(std::move(s).value_or(std::string()));
  }
  if (!ok)
    return std::nullopt;
  return out;
}

std::optional<glm::vec2> ContentNode::AsVec2(Need need) const {
  const std::optional<std::vector<float>> v = AsFloats(need, 2);
  if (!v)
    return std::nullopt;
  // AsFloats has enforced the count, so both indices exist.
  return glm::vec2((*v)[0], (*v)[1]);
}

std::optional<glm::vec3> ContentNode::AsVec3(Need need) const {
  const std::optional<std::vector<float>> v = AsFloats(need, 3);
  if (!v)
    return std::nullopt;
  return glm::vec3((*v)[0], (*v)[1], (*v)[2]);
}

// Reports members that are not in `known`, each at its own path, to catch misspelt names that a
// lookup would treat as absent. A value that is not an object is passed over without a report.
void ContentNode::CheckKeys(std::span<const std::string_view> known) const {
  if (!IsObject())
    return;
  for (auto it = value_->begin(); it != value_->end(); ++it) {
    const std::string& key = it.key();
    if (std::find(known.begin(), known.end(), key) != known.end())
      continue;
    std::string message = "unknown member " + Quote(key);
    if (const std::string near = NearestKey(key, known); !near.empty())
      message += " (did you mean " + Quote(near) + "?)";
    reader_->Error(Join(path_, key), std::move(message));
  }
}

}  // namespace kestrel::platform
