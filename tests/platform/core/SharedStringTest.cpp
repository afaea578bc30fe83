/*
 * Checks that a shared string keeps the text it was given, compares by value, and lets equal long
 * texts use one stored copy.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/core/SharedString.h"

namespace kestrel::platform {
namespace {

TEST(SharedStringTest, KeepsTheTextWhateverItsLength) {
  // In libstdc++, std::string holds 15 characters inline and needs the heap for 16, so these
  // lengths fall on both sides of that limit.
  const std::string cases[] = {"", "cube", std::string(15, 'a'), std::string(16, 'b'),
                               "units/truck_ssms_rack_with_a_long_name"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const SharedString s(text);
    EXPECT_EQ(s.str(), text);
    EXPECT_EQ(s.size(), text.size());
    EXPECT_EQ(s.empty(), text.empty());
    const SharedString copy = s;
    EXPECT_EQ(copy, s);
    EXPECT_EQ(std::string_view(copy), text);
  }
}

TEST(SharedStringTest, LongTextsOfTheSameValueShareOneStorage) {
  std::string first = "wrecks/helicopter_tail";
  std::string second = first;  // a separate buffer with the same text
  const SharedString a(first);
  const SharedString b(second);
  // Compares addresses, because equal contents alone would not prove shared storage.
  EXPECT_EQ(&a.str(), &b.str());
  first[0] = 'X';  // the shared text does not depend on the buffer it was made from
  EXPECT_EQ(a, "wrecks/helicopter_tail");
  EXPECT_NE(SharedString("wrecks/helicopter_hull"), a);
}

TEST(SharedStringTest, ReassigningBetweenShortAndLongLeavesNoOldText) {
  SharedString s = "units/tank04_turret_long";
  s = "cube";
  EXPECT_EQ(s, "cube");
  s = "";
  EXPECT_TRUE(s.empty());
  // Returning to the first text after a short and an empty one checks both directions of the
  // change.
  s = std::string("units/tank04_turret_long");
  EXPECT_EQ(s, "units/tank04_turret_long");
}

}  // namespace
}  // namespace kestrel::platform
