/*
 * Checks hex conversion in both directions and the bitwise comparison of floats and float structs.
 * The two tests share no state.
 */
#include "platform/base/Hex.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/BitCompare.h"

namespace kestrel::platform {
namespace {

TEST(Hex, DigitsAndBytesBothWays) {
  struct Case {
    char high, low;
    std::optional<uint8_t> byte;
  };
  // The refused characters include the direct neighbours of the accepted ranges: '/' and ':'
  // around the digits, '@' before 'A', '`' before 'a' and 'g' after 'f'.
  const Case cases[] = {
      {'0', '0', 0x00},         {'7', 'f', 0x7f},         {'F', 'F', 0xff},
      {'a', 'B', 0xab},         {'g', '0', std::nullopt}, {'0', ' ', std::nullopt},
      {'/', '0', std::nullopt}, {':', '0', std::nullopt}, {'@', '0', std::nullopt},
      {'`', '0', std::nullopt},
  };
  for (const Case& c : cases) {
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    SCOPED_TRACE((std::string{c.high, c.low}));
    EXPECT_EQ(HexByte(c.high, c.low), c.byte);
  }
  // The explicit length is needed because the data begins with a zero byte, which would otherwise
  // end the string at once.
  EXPECT_EQ(ToHex(std::string_view("\x00\x7f\x80\xff", 4)), "007f80ff");
  EXPECT_EQ(ToHex(std::string_view("\xab\x0c"), HexCase::Upper), "AB0C");
  EXPECT_EQ(ToHex(std::string_view()), "");
  // The low digit is passed as the whole v, so HexDigitChar must use just its lowest four bits:
  // 0xab gives 'a' and 'B'.
  for (unsigned v = 0; v < 256; ++v)
    EXPECT_EQ(HexByte(HexDigitChar(v >> 4), HexDigitChar(v, HexCase::Upper)), v);
}

TEST(BitCompare, SameBitsSeesWhatEqualityHides) {
  // NaN is unequal to itself under ==, while 0.0f == -0.0f holds; comparing bits reverses both
  // answers.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(SameBits(nan, nan));
  EXPECT_FALSE(SameBits(0.0f, -0.0f));
  EXPECT_TRUE(SameBits(1.5f, 1.5f));
  EXPECT_FALSE(SameBits(1.0f, std::nextafter(1.0f, 2.0f)));
  EXPECT_TRUE(SameBits(glm::vec3(1, nan, 3), glm::vec3(1, nan, 3)));
  EXPECT_FALSE(SameBits(glm::vec3(1, 2, 0.0f), glm::vec3(1, 2, -0.0f)));
  EXPECT_FALSE(SameBits(glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, -0.0f)));
  // Three floats leave no padding, so the bytes compared are exactly the values.
  struct Inputs {
    float width, height, scale;
  };
  EXPECT_TRUE(SameBits(Inputs{800, 600, 1}, Inputs{800, 600, 1}));
  EXPECT_FALSE(SameBits(Inputs{800, 600, 1}, Inputs{800, 600, 2}));
}

}  // namespace
}  // namespace kestrel::platform
