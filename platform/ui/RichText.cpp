/*
 * Splits text with inline tags into runs of uniform style, and converts between UTF-8 and code
 * points. ParseRichText scans the bytes, ReadTag interprets what stands between angle brackets,
 * Apply updates the set of open tags, and RunFor turns that set into the style of the next run.
 * Anything that is not a usable tag stays in the output as literal text. The counting, prefix and
 * direction functions all go through DecodeUtf8, so they agree on how malformed bytes are treated.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cmath>

namespace kestrel::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::optional<Color> NamedColor(std::string_view name) {
  struct Named {
    std::string_view name;
    Color color;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
      {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
      {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
      {"yellow", {1, 1, 0, 1}},        {"orange", {1, 0.647f, 0, 1}},
      {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
      {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
  };
  for (const auto& n : kNames) {
    if (n.name == name)
      return n.color;
  }
  return std::nullopt;
}

// Strips one pair of matching quotes; a lone quote or a mismatched pair such as "red' comes back
// unchanged.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// The tags open at one point of the text. Bold and italic are depth counters, so in
// <b><b>x</b>y</b> the y is still bold; colors and sizes are stacks, so a closing tag brings back
// the enclosing value.
struct Style {
  int bold = 0;
  int italic = 0;
  std::vector<Color> colors;
  std::vector<float> sizes;
};

enum class TagKind { None, Bold, Italic, Color, Size };

struct Tag {
  TagKind kind = TagKind::None;
  bool closing = false;
  Color color{};
  float size = 0;
};

// Reads a tag whose text (between < and >) is `body`; kind None when it is not one we know.
Tag ReadTag(std::string_view body) {
  Tag t;
  if (!body.empty() && body.front() == '/') {
    t.closing = true;
    body.remove_prefix(1);
    if (body == "b")
      t.kind = TagKind::Bold;
    else if (body == "i")
      t.kind = TagKind::Italic;
    else if (body == "color")
      t.kind = TagKind::Color;
    else if (body == "size")
      t.kind = TagKind::Size;
    return t;
  }
  if (body == "b") {
    t.kind = TagKind::Bold;
    return t;
  }
  if (body == "i") {
    t.kind = TagKind::Italic;
    return t;
  }
  const size_t eq = body.find('=');
  if (eq == std::string_view::npos)
    return t;
  const std::string_view name = body.substr(0, eq);
  const std::string_view value = Unquote(body.substr(eq + 1));
  if (name == "color") {
    // An unknown color leaves the kind at None, so the whole tag is shown as text. Names match
    // exactly, in lower case.
    std::optional<Color> c =
        (!value.empty() && value.front() == '#') ? ParseHtmlColor(value) : NamedColor(value);
    if (c) {
      t.kind = TagKind::Color;
      t.color = *c;
    }
  } else if (name == "size") {
    float size = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
    // The number must fill the whole value, so "12px" is rejected; from_chars also accepts "inf"
    // and "nan", which the finite check turns away.
    if (ec == std::errc() && ptr == value.data() + value.size() && std::isfinite(size) &&
        size > 0) {
      t.kind = TagKind::Size;
      t.size = size;
    }
  }
  return t;
}

// Applies a tag to the style; false when it does not fit (a closing tag with nothing open).
bool Apply(const Tag& t, Style& s) {
  // Closing tags are matched per kind, not by nesting order, so <b><i>x</b></i> is accepted.
  switch (t.kind) {
    case TagKind::Bold:
      if (t.closing && s.bold == 0)
        return false;
      s.bold += t.closing ? -1 : 1;
      return true;
    case TagKind::Italic:
      if (t.closing && s.italic == 0)
        return false;
      s.italic += t.closing ? -1 : 1;
      return true;
    case TagKind::Color:
      if (t.closing) {
        if (s.colors.empty())
          return false;
        s.colors.pop_back();
      } else {
        s.colors.push_back(t.color);
      }
      return true;
    case TagKind::Size:
      if (t.closing) {
        if (s.sizes.empty())
          return false;
        s.sizes.pop_back();
      } else {
        s.sizes.push_back(t.size);
      }
      return true;
    case TagKind::None:
      return false;
  }
  return false;
}

// The innermost color and size win; with none open, the run keeps the defaults of TextRun.
TextRun RunFor(const Style& s) {
  TextRun r;
  r.bold = s.bold > 0;
  r.italic = s.italic > 0;
  if (!s.colors.empty())
    r.color = s.colors.back();
  if (!s.sizes.empty())
    r.size = s.sizes.back();
  return r;
}

bool SameStyle(const TextRun& a, const TextRun& b) {
  return a.bold == b.bold && a.italic == b.italic && a.color == b.color && a.size == b.size;
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text) {
  std::vector<TextRun> runs;
  Style style;
  TextRun current = RunFor(style);
  auto flush = [&] {
    if (current.text.empty())
      return;
    // An empty pair of tags would otherwise split a run: "a<b></b>c" gives the single run "ac".
    if (!runs.empty() && SameStyle(runs.back(), current))
      runs.back().text += current.text;
    else
      runs.push_back(current);
    current.text.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i + 1);
      // A '<' that meets another '<' before any '>' is literal, so in "1<2 <b>x</b>" the first one
      // stays text and <b> still works.
      const size_t nextOpen = text.find('<', i + 1);
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen)) {
        const Tag tag = ReadTag(text.substr(i + 1, close - i - 1));
        Style trial = style;
        if (tag.kind != TagKind::None && Apply(tag, trial)) {
          // The gathered text must go out before the switch, because current still carries the old
          // style.
          flush();
          style = std::move(trial);
          current = RunFor(style);
          i = close + 1;
          continue;
        }
      }
    }
    // Copying bytes one by one keeps multi-byte characters whole, since no byte of a UTF-8
    // sequence above ASCII equals '<' or '>'.
    current.text.push_back(text[i]);
    ++i;
  }
  flush();
  return runs;
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text)) out += r.text;
  return out;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    int len = 0;
    char32_t cp = 0;
    // The smallest code point that needs this length; anything lower is an overlong form, such as
    // C0 80 for zero, and is refused below.
    char32_t minimum = 0;
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
      minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
      minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
      minimum = 0x10000;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // Only the lead byte is consumed here, so a text ending in E2 82 yields two replacement
    // characters, one per byte.
    if (i + len > n) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // Advancing a single byte keeps a valid character after a broken lead: C3 41 decodes to
      // U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  // Surrogates and values past the Unicode range have no UTF-8 form, so they are written as
  // U+FFFD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC: the top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) AppendUtf8(out, c);
  return out;
}

size_t CodePointCount(std::string_view text) {
  return DecodeUtf8(text).size();
}

size_t Utf16Length(std::string_view text) {
  size_t n = 0;
  // Code points from 0x10000 up take a surrogate pair in UTF-16, hence two units.
  for (char32_t c : DecodeUtf8(text)) n += c >= 0x10000 ? 2 : 1;
  return n;
}

// Counts code points, not bytes, so a character is never cut in the middle, though a combining
// mark can be parted from its base. Malformed bytes come out as U+FFFD.
std::string Utf8Prefix(std::string_view text, size_t count) {
  std::string out;
  size_t taken = 0;
  for (char32_t c : DecodeUtf8(text)) {
    if (taken == count)
      break;
    AppendUtf8(out, c);
    ++taken;
  }
  return out;
}

bool IsRightToLeftCodePoint(char32_t c) {
  // These exclusions must come first, because the block range tested at the end contains them.
  if ((c >= 0x0660 && c <= 0x0669) || (c >= 0x06F0 && c <= 0x06F9))
    return false;  // Arabic-Indic digits are weak
  if ((c >= 0x064B && c <= 0x065F) || c == 0x0670)
    return false;  // vowel marks take the direction of their letter
  return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
         (c >= 0x1E800 && c <= 0x1EFFF);
}

namespace {
bool IsStrongLeftToRight(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
    return true;
  if (c < 0x00C0 || c == 0x00D7 || c == 0x00F7)
    return false;
  if (c >= 0x0300 && c <= 0x036F)
    return false;  // combining marks
  if (c >= 0x2000 && c <= 0x2BFF)
    return false;  // punctuation, symbols, arrows
  if (c >= 0x3000 && c <= 0x303F)
    return false;
  if (c >= 0xFE00 && c <= 0xFE0F)
    return false;
  // The ranges are tested again because IsRightToLeftCodePoint also returns false for Arabic
  // digits and vowel marks, which must stay neutral here.
  return !IsRightToLeftCodePoint(c) && !(c >= 0x0590 && c <= 0x08FF) &&
         !(c >= 0xFB1D && c <= 0xFEFF);
}
}  // namespace

// The first strong character decides: "123 abc" is left-to-right, while digits or punctuation
// alone, or empty text, give the fallback.
bool IsRightToLeftText(std::string_view text, bool fallback) {
  for (char32_t c : DecodeUtf8(text)) {
    if (IsRightToLeftCodePoint(c))
      return true;
    if (IsStrongLeftToRight(c))
      return false;
  }
  return fallback;
}

}  // namespace kestrel::platform
