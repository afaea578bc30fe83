/*
 * Holds a label's source string and derives its styled runs, plain text and character count on
 * demand. SetText only marks the cache stale; the const accessors call Reparse, which refills all
 * three together. Typewriter cutting is done on a copy, and the preferred sizes come from the
 * current TextMeasurer.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace kestrel::platform {

void Text::SetText(std::string text) {
  if (text == text_)
    return;
  text_ = std::move(text);
  parsed_ = false;
}

void Text::Reparse() const {
  // richText is a public field with no setter to mark the cache stale, so the mode last parsed is
  // compared too.
  if (parsed_ && parsedRich_ == richText)
    return;
  if (richText) {
    runs_ = ParseRichText(text_);
  } else {
    runs_.clear();
    if (!text_.empty()) {
      TextRun run;
      run.text = text_;
      runs_.push_back(std::move(run));
    }
  }
  plain_.clear();
  for (const TextRun& r : runs_) plain_ += r.text;
  visibleCount_ = static_cast<int>(CodePointCount(plain_));
  parsed_ = true;
  parsedRich_ = richText;
}

const std::vector<TextRun>& Text::runs() const {
  Reparse();
  return runs_;
}

const std::string& Text::plainText() const {
  Reparse();
  return plain_;
}

int Text::visibleCharacterCount() const {
  Reparse();
  return visibleCount_;
}

int Text::shownCharacterCount() const {
  const int all = visibleCharacterCount();
  return maxVisibleCharacters < 0 ? all : std::min(all, maxVisibleCharacters);
}

std::vector<TextRun> Text::ShownRuns() const {
  Reparse();
  int left = shownCharacterCount();
  if (left == visibleCount_)
    return runs_;
  std::vector<TextRun> out;
  for (const TextRun& r : runs_) {
    if (left <= 0)
      break;
    const int n = static_cast<int>(CodePointCount(r.text));
    // The copy keeps the run's style. With runs of 6 and 5 characters and 8 shown, the first stays
    // whole and the second is cut to 2.
    TextRun cut = r;
    if (n > left)
      cut.text = Utf8Prefix(r.text, static_cast<size_t>(left));
    left -= std::min(n, left);
    out.push_back(std::move(cut));
  }
  return out;
}

bool Text::isRightToLeft() const {
  switch (direction) {
    case TextDirection::LeftToRight:
      return false;
    case TextDirection::RightToLeft:
      return true;
    case TextDirection::Auto:
      break;
  }
  // Uses the plain text, since the Latin letters inside a tag such as <b> would otherwise decide
  // the direction.
  return IsRightToLeftText(plainText());
}

float Text::preferredWidth() const {
  // Measures the full runs, not the shown ones, so the size stays steady while a typewriter effect
  // plays.
  return CurrentTextMeasurer().Measure(runs(), fontSize, fontStyle, 0, lineSpacing).x;
}

float Text::preferredHeight() const {
  float width = 0;
  if (horizontalOverflow == HorizontalWrapMode::Wrap) {
    if (const RectTransform* rt = rectTransform())
      width = rt->rect().width;
  }
  return CurrentTextMeasurer().Measure(runs(), fontSize, fontStyle, width, lineSpacing).y;
}

}  // namespace kestrel::platform
