/*
 * Covers text from markup to measured size. Rich text is parsed into styled runs, UTF-8 is counted
 * and cut by code point, and the reading direction is taken from the letters. A Text label
 * combines these to show a limited number of characters, and the estimating measurer turns runs
 * into a width and height.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMeasurer.h"

namespace kestrel::platform {
namespace {

TEST(RichText, TagsStyleRunsAndAreNotShown) {
  // The colour tag sits inside the bold one, so "c" must carry both styles, and closing them must
  // leave "d" plain apart from its size.
  const auto runs = ParseRichText("a<b>b<color=#ff0000>c</color></b><size=40>d</size><i>e</i>");
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_FALSE(runs[0].bold);
  EXPECT_EQ(runs[1].text, "b");
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[2].text, "c");
  EXPECT_TRUE(runs[2].bold);
  EXPECT_EQ(runs[2].color, Color(1, 0, 0, 1));
  EXPECT_EQ(runs[3].text, "d");
  EXPECT_EQ(runs[3].size, 40.0f);
  EXPECT_FALSE(runs[3].bold);
  EXPECT_TRUE(runs[4].italic);
}

TEST(RichText, UnknownOrUnbalancedTagsStayAsWritten) {
  // Each pair is the input and the text shown. A tag with a bad value stays visible together with
  // its closing tag, whereas a valid tag left open is still applied and hidden. In "a<<b>b</b>"
  // the first bracket is plain text and parsing resumes at the second.
  const std::pair<const char*, const char*> cases[] = {
      {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
      {"<u>under</u>", "<u>under</u>"},
      {"</b>x", "</b>x"},
      {"<color=#zzzzzz>x</color>", "<color=#zzzzzz>x</color>"},
      {"<size=-3>x", "<size=-3>x"},
      {"<b>open to the end", "open to the end"},
      {"<color=\"#00ff00\">q</color>", "q"},
      {"<color=red>q</color>", "q"},
      {"a<<b>b</b>", "a<b"},
  };
  for (const auto& [input, shown] : cases) EXPECT_EQ(StripRichText(input), shown) << input;
}

TEST(Utf8, DecodesPersianAndSurvivesBrokenBytes) {
  const std::string persian = "شروع بازی";
  // Eight letters and a space. The letters take two bytes each in UTF-8, so a byte count would
  // give 17.
  EXPECT_EQ(CodePointCount(persian), 9u);
  EXPECT_EQ(Utf16Length(persian), 9u);
  EXPECT_EQ(Utf16Length("a\xF0\x9F\x9A\x80"), 3u)
      << "a rocket outside the basic plane is two units";
  EXPECT_EQ(Utf8Prefix(persian, 4), "شروع");
  const auto broken = DecodeUtf8("a\xC3");  // cut in the middle of a character
  ASSERT_EQ(broken.size(), 2u);
  EXPECT_EQ(broken[1], char32_t{0xFFFD});
  EXPECT_EQ(DecodeUtf8("\xE0\x80\xAF").front(), char32_t{0xFFFD}) << "overlong form rejected";
  EXPECT_EQ(EncodeUtf8(U"شروع"), "شروع");
}

TEST(TextDirection, FirstStrongLetterDecides) {
  EXPECT_TRUE(IsRightToLeftText("شروع بازی"));
  EXPECT_FALSE(IsRightToLeftText("Start game"));
  EXPECT_TRUE(IsRightToLeftText("۱۲ سکه"));  // Persian digits are weak; the letters decide
  EXPECT_FALSE(IsRightToLeftText("12 coins"));
  EXPECT_TRUE(IsRightToLeftText("امتیاز: 250 Score"));
  EXPECT_FALSE(IsRightToLeftText("Level ۳ مرحله"));
  // Without a strong letter the second argument decides, and it defaults to left-to-right.
  EXPECT_FALSE(IsRightToLeftText("123 !?"));
  EXPECT_TRUE(IsRightToLeftText("123", true));
}

TEST(TextLabel, TypewriterShowsCharactersWithoutTags) {
  Text text;
  text.SetText("<b>سلام</b> world");
  EXPECT_EQ(text.plainText(), "سلام world");
  EXPECT_EQ(text.visibleCharacterCount(), 10);
  EXPECT_TRUE(text.isRightToLeft());
  text.maxVisibleCharacters = 0;
  EXPECT_TRUE(text.ShownRuns().empty());
  // The limit runs across runs: four letters use up the bold one, leaving two characters, the
  // space and "w", for the next.
  text.maxVisibleCharacters = 6;
  const auto shown = text.ShownRuns();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "سلام");
  EXPECT_TRUE(shown[0].bold);
  EXPECT_EQ(shown[1].text, " w");
  text.maxVisibleCharacters = 99;
  EXPECT_EQ(text.shownCharacterCount(), 10);

  text.richText = false;
  EXPECT_EQ(text.plainText(), "<b>سلام</b> world") << "tags are text when rich text is off";
  text.direction = TextDirection::LeftToRight;
  EXPECT_FALSE(text.isRightToLeft());
}

TEST(TextMeasure, EstimateWrapsAtSpacesAndCountsLines) {
  EstimatingTextMeasurer m;
  std::vector<TextRun> runs(1);
  runs[0].text = "aaaa bbbb cccc";
  const glm::vec2 one = m.Measure(runs, 10, FontStyle::Normal, 0, 1);
  EXPECT_FLOAT_EQ(one.x, 14 * 5.5f);
  EXPECT_FLOAT_EQ(one.y, 12);
  // At 5.5 a character a word is 22 wide and two words with their space are 49.5, over the limit
  // of 40. The width of 22 shows that the space at a break is not counted.
  const glm::vec2 wrapped = m.Measure(runs, 10, FontStyle::Normal, 40, 1);
  EXPECT_FLOAT_EQ(wrapped.y, 36) << "three lines of four letters";
  EXPECT_FLOAT_EQ(wrapped.x, 22);
  EXPECT_EQ(m.Measure({}, 10, FontStyle::Normal, 0, 1), glm::vec2(0));
}

}  // namespace
}  // namespace kestrel::platform
