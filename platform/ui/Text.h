#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextMeasurer.h"

namespace kestrel::platform {

enum class TextDirection { Auto, LeftToRight, RightToLeft };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A UI label. `text` is UTF-8 in logical order (Persian as typed); the front-end shapes it and
// orders it for display. With `richText`, the tags of ParseRichText style parts of it and are
// not shown.
//
// Typewriter display: `maxVisibleCharacters` limits how many characters (code points of the
// text without tags) are shown; -1 shows all.
class Text : public Graphic {
 public:
  std::string font;  // a font family name; empty = the front-end's default for the script
  float fontSize = 32;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  TextDirection direction = TextDirection::Auto;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  int maxVisibleCharacters = -1;

  const std::string& text() const { return text_; }
  void SetText(std::string text);

  // The styled runs (one unstyled run when rich text is off); cached until the text changes.
  const std::vector<TextRun>& runs() const;
  // The text without tags.
  const std::string& plainText() const;
  // Number of characters that can be shown (code points of the plain text).
  int visibleCharacterCount() const;
  // Characters shown at this moment.
  int shownCharacterCount() const;
  // The runs cut to the shown characters (what a renderer draws).
  std::vector<TextRun> ShownRuns() const;
  bool isRightToLeft() const;

  // Size the text wants with no width limit, and its height when wrapped to the current width.
  float preferredWidth() const;
  float preferredHeight() const;

 private:
  void Reparse() const;

  std::string text_;
  mutable bool parsed_ = false;
  mutable bool parsedRich_ = true;
  mutable std::vector<TextRun> runs_;
  mutable std::string plain_;
  mutable int visibleCount_ = 0;
};

}  // namespace kestrel::platform
