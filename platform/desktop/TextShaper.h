#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/desktop/FontLocator.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextMeasurer.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// One glyph placed by the text layout, in pixels from the top-left corner of the text box
// (x right, y down to the glyph's baseline).
struct PlacedGlyph {
  int face = 0;  // TextShaper face id
  uint32_t glyph = 0;
  glm::vec2 position{0, 0};
  std::optional<Color> color;  // nullopt: the label's colour
  bool italic = false;
  int charIndex = 0;  // which character of the text (code points, newlines counted) it shows
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  glm::vec2 size{0, 0};  // of the laid-out text (widest line, all lines)
  std::vector<float> lineWidths;
};

struct TextLayoutRequest {
  std::vector<TextRun> runs;
  float pixelSize = 16;
  FontStyle style = FontStyle::Normal;
  float maxWidth = 0;  // <= 0: no wrapping
  float lineSpacing = 1;
  bool rightToLeft = false;  // paragraph direction
  TextAnchor alignment = TextAnchor::UpperLeft;
  glm::vec2 box{0, 0};  // the area the alignment refers to; {0,0} = the text's own size
};

struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;                 // from the pen position to the bitmap's left edge
  int top = 0;                  // from the baseline up to the bitmap's top edge
  std::vector<uint8_t> pixels;  // width x height coverage, rows top to bottom
};

// Lays text out with real fonts: FriBidi finds the direction of every character and orders
// mixed Persian and English lines; HarfBuzz shapes each stretch with the font of its script
// (joined Arabic-script letters, kerning, ligatures); FreeType draws the glyphs. Layouts are
// cached by their request, so a label that does not change costs a map lookup per frame.
class TextShaper {
 public:
  // Opens the fonts; fails with a message naming the file that could not be read.
  static Result<std::unique_ptr<TextShaper>> Create(const FontSet& fonts);
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  const TextLayout& Layout(const TextLayoutRequest& request);
  GlyphBitmap Rasterize(int face, uint32_t glyph, bool italic);

  // Width of `text` shaped as one line at `pixelSize`, and the sum of the widths its
  // characters have when shaped one by one (what unjoined Persian letters would take).
  float ShapedWidth(std::string_view text, float pixelSize);
  float IsolatedWidth(std::string_view text, float pixelSize);
  // Glyph ids of `text` shaped as one line (for checks that letters took joined forms).
  std::vector<uint32_t> ShapedGlyphs(std::string_view text, float pixelSize);

  float LineHeight(float pixelSize);
  size_t cachedLayouts() const { return cache_.size(); }
  void SetFrame(int64_t frame) { frame_ = frame; }

 private:
  struct Impl;
  explicit TextShaper(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
  struct CacheEntry {
    TextLayout layout;
    int64_t lastUsed = 0;
  };
  std::map<std::string, CacheEntry, std::less<>> cache_;
  int64_t frame_ = 0;
};

}  // namespace kestrel::platform
