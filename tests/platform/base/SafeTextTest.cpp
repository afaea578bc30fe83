/*
 * Checks that control bytes, malformed UTF-8 and direction-changing characters are spelled out as
 * visible escapes, while plain ASCII, Persian and emoji pass unchanged. A table tests
 * EscapeForDisplay directly; the second test finds the same escapes in a captured log line and in
 * the text of a ContentError.
 */
#include "platform/base/SafeText.h"

#include <gtest/gtest.h>

#include "platform/base/ContentError.h"
#include "platform/base/Log.h"

namespace kestrel::platform {
namespace {

struct EscapeCase {
  const char* name;
  std::string in;
  std::string out;
};

TEST(SafeTextTest, SpellsOutWhatCouldRewriteATerminalAndKeepsText) {
  const EscapeCase cases[] = {
      {"plain ascii", "hp must be > 0", "hp must be > 0"},
      {"persian", "پاسگاه مرزی", "پاسگاه مرزی"},
      {"terminal escape", "a\x1b[2Jb", "a\\x1B[2Jb"},
      {"nul inside", std::string("level01.json\0x", 14), "level01.json\\x00x"},
      {"newline and cr", "a\nb\rc", "a\\x0Ab\\x0Dc"},
      {"del", "a\x7f", "a\\x7F"},
      {"stray continuation byte", "a\x80z", "a\\x80z"},
      {"truncated sequence at end", "a\xd9", "a\\xD9"},
      {"overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"encoded surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"right-to-left override", "abc\u202Etxt.exe", "abc\\u202Etxt.exe"},
      {"isolate", "\u2066x\u2069", "\\u2066x\\u2069"},
      {"c1 control", "\u009b", "\\u009B"},
      {"emoji kept", "\xF0\x9F\x9A\x81", "\xF0\x9F\x9A\x81"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(EscapeForDisplay(c.in), c.out) << c.name;
  EXPECT_EQ(EscapeForDisplay("a\n\tb\x1b", /*keepLineBreaks=*/true), "a\n\tb\\x1B");
}

TEST(SafeTextTest, LogLinesAndContentProblemsNeverCarryRawControlBytes) {
  SetLogEcho(false);
  LogCapture capture;
  LogWarning("prefs key \"\x1b]0;owned\x07\" is damaged\nsecond line");
  SetLogEcho(true);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].text, "prefs key \"\\x1B]0;owned\\x07\" is damaged\nsecond line");

  const ContentError error{"levels/level01.json", "map",
                           "names \"Map\nerror: forged\" which is not a template", 3, 10};
  const std::string line = error.ToString();
  // Unlike the log line above, which keeps its newline, the error must stay on one line, or a
  // newline inside a name could start what looks like a second error.
  EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  EXPECT_NE(line.find("Map\\x0Aerror: forged"), std::string::npos) << line;
}

}  // namespace
}  // namespace kestrel::platform
