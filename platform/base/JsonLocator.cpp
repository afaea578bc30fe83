/*
 * Finds the line and column of a value in raw JSON text, given a path to it. The path is first
 * split into steps, then a forward-only cursor walks the text, entering one container per step and
 * skipping the siblings before the target. Each step must leave the cursor at the start of the
 * chosen value, because the next step expects an opening bracket there. The byte offset reached is
 * turned into a line and column at the end.
 */
#include "platform/base/JsonLocator.h"

#include <string>
#include <vector>

namespace kestrel::platform {
namespace {

struct Step {
  bool isIndex = false;
  std::string key;
  size_t index = 0;
};

// "a.b[2].c" -> a, b, [2], c. A malformed path gives nullopt.
std::optional<std::vector<Step>> SplitPath(std::string_view path) {
  std::vector<Step> steps;
  size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[') {
      const size_t close = path.find(']', i);
      if (close == std::string_view::npos || close == i + 1)
        return std::nullopt;
      Step s;
      s.isIndex = true;
      for (size_t k = i + 1; k < close; ++k) {
        // The bound is tested before multiplying, so the index stays near 10 * 2^40 and cannot
        // overflow a 64-bit size_t.
        if (path[k] < '0' || path[k] > '9' || s.index > (size_t{1} << 40))
          return std::nullopt;
        s.index = s.index * 10 + static_cast<size_t>(path[k] - '0');
      }
      steps.push_back(std::move(s));
      i = close + 1;
      continue;
    }
    if (path[i] == '.')
      ++i;
    const size_t end = path.find_first_of(".[", i);
    Step s;
    s.key = std::string(path.substr(i, end == std::string_view::npos ? end : end - i));
    steps.push_back(std::move(s));
    i = end == std::string_view::npos ? path.size() : end;
  }
  return steps;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
      ++pos_;
  }

  bool Eat(char c) {
    SkipSpace();
    // Peek gives '\0' at the end of the text, so the punctuation asked for here fails to match
    // there. Whitespace stays consumed even on a mismatch.
    if (Peek() != c)
      return false;
    ++pos_;
    return true;
  }

  // A string at the cursor, with the common escapes decoded (enough to compare keys).
  std::optional<std::string> String() {
    SkipSpace();
    if (Peek() != '"')
      return std::nullopt;
    ++pos_;
    std::string out;
    while (!AtEnd()) {
      const char c = text_[pos_++];
      if (c == '"')
        return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (AtEnd())
        return std::nullopt;
      const char e = text_[pos_++];
      switch (e) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          out += "\\u";
          break;  // keys with \u escapes are not matched exactly
        default:
          out += e;
          break;
      }
    }
    return std::nullopt;
  }

  // Skips one value of any depth, counting brackets instead of recursing.
  bool SkipValue() {
    SkipSpace();
    if (AtEnd())
      return false;
    if (Peek() == '"')
      return String().has_value();
    // A scalar runs up to the next delimiter, which is left for the caller's Eat to test.
    if (Peek() != '[' && Peek() != '{') {
      while (!AtEnd() && Peek() != ',' && Peek() != ']' && Peek() != '}') ++pos_;
      return true;
    }
    // The first character is an opening bracket, so depth is 1 before any closing one is counted
    // and the decrement cannot wrap.
    size_t depth = 0;
    while (!AtEnd()) {
      const char c = Peek();
      if (c == '"') {
        if (!String())
          return false;
        continue;
      }
      ++pos_;
      if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        if (--depth == 0)
          return true;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

TextPosition PositionOfOffset(std::string_view text, size_t offset) {
  TextPosition p;
  offset = std::min(offset, text.size());
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::optional<TextPosition> LocateJsonPath(std::string_view text, std::string_view jsonPath) {
  const std::optional<std::vector<Step>> steps = SplitPath(jsonPath);
  if (!steps)
    return std::nullopt;
  // The parser accepts a byte-order mark; so does the search.
  const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  Scanner s(text.substr(start));
  s.SkipSpace();
  size_t at = s.pos();
  for (const Step& step : *steps) {
    bool found = false;
    if (step.isIndex) {
      if (!s.Eat('['))
        return std::nullopt;
      for (size_t i = 0;; ++i) {
        s.SkipSpace();
        // Catches an empty array; an index past the end of a filled one fails below, when ']'
        // stands where Eat wants a comma.
        if (s.Peek() == ']')
          return std::nullopt;
        // For index 2 in "[10,20,30]", two values and their commas are skipped and the offset
        // becomes 7, where 30 starts.
        if (i == step.index) {
          at = s.pos();
          found = true;
          break;
        }
        if (!s.SkipValue() || !s.Eat(','))
          return std::nullopt;
      }
    } else {
      if (!s.Eat('{'))
        return std::nullopt;
      while (true) {
        s.SkipSpace();
        const size_t keyAt = s.pos();
        const std::optional<std::string> key = s.String();
        if (!key || !s.Eat(':'))
          return std::nullopt;
        if (*key == step.key) {
          // The key's offset is reported, while the cursor is already past the colon, ready for
          // the next step.
          at = keyAt;
          found = true;
          break;
        }
        if (!s.SkipValue() || !s.Eat(','))
          return std::nullopt;
      }
    }
    if (!found)
      return std::nullopt;
    s.SkipSpace();
  }
  // The scanner's offsets start after the byte-order mark, so its length is added back to index
  // the full text.
  return PositionOfOffset(text, start + at);
}

}  // namespace kestrel::platform
