#pragma once

#include "platform/ui/TextMeasurer.h"

namespace kestrel::platform {

class TextShaper;

// Layout sizes from the real fonts, so layout groups and fitters size labels as they are drawn.
class DesktopTextMeasurer final : public TextMeasurer {
 public:
  explicit DesktopTextMeasurer(TextShaper& shaper) : shaper_(&shaper) {}
  glm::vec2 Measure(const std::vector<TextRun>& runs, float fontSize, FontStyle style,
                    float maxWidth, float lineSpacing) override;

 private:
  TextShaper* shaper_;
};

}  // namespace kestrel::platform
