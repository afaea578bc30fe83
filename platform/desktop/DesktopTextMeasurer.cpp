/*
 * Measures text by sending the runs through the same kind of layout request the TextShaper takes,
 * with the direction decided once from all runs joined.
 */
#include "platform/desktop/DesktopTextMeasurer.h"

#include <string>

#include "platform/desktop/TextShaper.h"

namespace kestrel::platform {

glm::vec2 DesktopTextMeasurer::Measure(const std::vector<TextRun>& runs, float fontSize,
                                       FontStyle style, float maxWidth, float lineSpacing) {
  TextLayoutRequest rq;
  rq.runs = runs;
  rq.pixelSize = fontSize;
  rq.style = style;
  rq.maxWidth = maxWidth;
  rq.lineSpacing = lineSpacing;
  std::string plain;
  for (const TextRun& r : runs) plain += r.text;
  rq.rightToLeft = IsRightToLeftText(plain);
  const TextLayout& layout = shaper_->Layout(rq);
  // Empty text without glyphs measures zero, whatever size the layout reports.
  if (layout.glyphs.empty() && plain.empty())
    return {0, 0};
  return layout.size;
}

}  // namespace kestrel::platform
