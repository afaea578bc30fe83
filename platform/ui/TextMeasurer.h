#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/RichText.h"

namespace kestrel::platform {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// Sizes text for layout. Headless runs use an estimate (a fixed advance per character); the
// desktop front-end installs one that shapes with the real font, so layout and drawing agree.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Size in canvas units of the runs at `fontSize`, wrapped at `maxWidth` (<= 0: no wrapping),
  // lines `lineSpacing` times the font's line height apart.
  virtual glm::vec2 Measure(const std::vector<TextRun>& runs, float fontSize, FontStyle style,
                            float maxWidth, float lineSpacing) = 0;
};

// 0.55 em per character (CJK and other wide characters 1 em), 1.2 em per line; greedy wrapping
// at spaces. Deterministic, so headless layout tests do not depend on installed fonts.
class EstimatingTextMeasurer final : public TextMeasurer {
 public:
  glm::vec2 Measure(const std::vector<TextRun>& runs, float fontSize, FontStyle style,
                    float maxWidth, float lineSpacing) override;
};

// nullptr restores the estimate.
void SetTextMeasurer(TextMeasurer* measurer);
TextMeasurer& CurrentTextMeasurer();

}  // namespace kestrel::platform
