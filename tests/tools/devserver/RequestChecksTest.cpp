#include "tools/devserver/RequestChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel::devserver {
namespace {

TEST(RequestChecks, NestingDepthSkipsStrings) {
  struct Case {
    std::string text;
    bool tooDeep;  // at a limit of 3
  };
  const Case cases[] = {
      {"[[[]]]", false},
      {"[[[[]]]]", true},
      {R"({"a":{"b":[1]}})", false},
      {R"({"a":{"b":[{}]}})", true},
      {R"(["[[[[[[", "{{{{"])", false},      // brackets inside strings
      {R"(["\"[[[[", "\\", [[]]])", false},  // escaped quote and backslash
      {R"(["\\"[[[[])", true},               // the string ends after the backslash
      {"]]]][[[", false},                    // closers first do not bank depth
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NestsDeeperThan(c.text, 3), c.tooDeep) << c.text;
  EXPECT_FALSE(NestsDeeperThan(std::string(64, '[') + std::string(64, ']'), 64));
  EXPECT_TRUE(NestsDeeperThan(std::string(65, '['), 64));
}

TEST(RequestChecks, NamesMustBeValidUtf8) {
  const char* refused[] = {
      "\xC0\xAF",          // overlong '/'
      "\xE0\x80\xAF",      // overlong, three bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "ab\xE2\x82",        // cut short
      "\x80",              // a lone continuation byte
      "\xFF",
  };
  for (const char* name : refused) {
    const auto problem = NameProblem(name);
    ASSERT_TRUE(problem.has_value()) << name;
    EXPECT_NE(problem->find("UTF-8"), std::string::npos) << *problem;
  }
  EXPECT_FALSE(NameProblem("").has_value());
  EXPECT_FALSE(NameProblem("\xE2\x82\xAC\xF0\x9F\x98\x80").has_value()) << "euro sign, emoji";
  EXPECT_FALSE(NameProblem("\u200F\u0633\u0627\u0631\u0627").has_value())
      << "a right-to-left mark does not reorder text around the name";
}

}  // namespace
}  // namespace kestrel::devserver
