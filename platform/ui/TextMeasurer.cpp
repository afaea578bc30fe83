/*
 * Estimates text size without a font by giving each code point a fixed advance and wrapping
 * greedily in one pass. CurrentTextMeasurer hands out this estimate unless SetTextMeasurer has
 * installed another measurer.
 */
#include "platform/ui/TextMeasurer.h"

#include <algorithm>

namespace kestrel::platform {

namespace {

// Not owned: it is never deleted here, so an installed measurer must outlive its use or be reset
// with nullptr.
TextMeasurer* g_measurer = nullptr;

float AdvanceEm(char32_t c) {
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x200C ||
      c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F))
    return 0.0f;  // marks and joiners take no room of their own
  if ((c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
      (c >= 0xFF00 && c <= 0xFF60) || c >= 0x1F300)
    return 1.0f;
  return 0.55f;
}

struct Glyph {
  char32_t c;
  float advance;
};

}  // namespace

glm::vec2 EstimatingTextMeasurer::Measure(const std::vector<TextRun>& runs, float fontSize,
                                          FontStyle /*style*/, float maxWidth, float lineSpacing) {
  std::vector<Glyph> glyphs;
  // Starts at fontSize, so smaller runs do not lower the lines, while one larger run raises the
  // height of every line.
  float tallest = fontSize;
  for (const TextRun& r : runs) {
    const float size = r.size.value_or(fontSize);
    tallest = std::max(tallest, size);
    for (char32_t c : DecodeUtf8(r.text)) glyphs.push_back({c, AdvanceEm(c) * size});
  }
  if (glyphs.empty())
    return {0, 0};
  float widest = 0;
  int lines = 1;
  float line = 0;         // width of the current line
  float sinceSpace = 0;   // width after the last space of the line
  float beforeSpace = 0;  // width up to that space
  bool lineHasSpace = false;
  for (const Glyph& g : glyphs) {
    if (g.c == '\n') {
      widest = std::max(widest, line);
      ++lines;
      line = sinceSpace = 0;
      lineHasSpace = false;
      continue;
    }
    // A glyph wider than maxWidth still gets placed on an empty line, and a space may hang past
    // the limit without causing a break.
    if (maxWidth > 0 && line + g.advance > maxWidth && line > 0 && g.c != ' ') {
      // Break at the last space when there is one, else inside the word.
      if (lineHasSpace) {
        // Size 10, limit 30, "aaa bbb": the second b would reach 33, so the first line counts as
        // 16.5 without its space and the 5.5 already placed after it opens the next line.
        widest = std::max(widest, beforeSpace);
        line = sinceSpace;
      } else {
        widest = std::max(widest, line);
        line = 0;
      }
      ++lines;
      sinceSpace = line;
      lineHasSpace = false;
    }
    if (g.c == ' ') {
      beforeSpace = line;
    }
    line += g.advance;
    if (g.c == ' ') {
      lineHasSpace = true;
      sinceSpace = 0;
    } else {
      sinceSpace += g.advance;
    }
  }
  widest = std::max(widest, line);
  const float lineHeight = tallest * 1.2f;
  // The first line takes its full height and lineSpacing scales only the steps after it: three
  // lines of 24 at 1.5 give 24 + 72 = 96.
  return {widest, lineHeight + (lines - 1) * lineHeight * lineSpacing};
}

void SetTextMeasurer(TextMeasurer* measurer) {
  g_measurer = measurer;
}

TextMeasurer& CurrentTextMeasurer() {
  static EstimatingTextMeasurer estimate;
  return g_measurer ? *g_measurer : estimate;
}

}  // namespace kestrel::platform
