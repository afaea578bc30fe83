/*
 * Sends the development server values just inside and just outside what it accepts, and checks
 * both the status and what is stored afterwards. Each test signs in one new player and reuses that
 * token, so state carries over from one case to the next and some expectations depend on it.
 * Out-of-range numbers travel as raw JSON text, because several of them would not survive being
 * held in a signed integer first.
 */
#include <string>

#include "tests/tools/devserver/DevServerFixture.h"

namespace kestrel::devserver::testing {
namespace {

// One player takes all the refused values first, so the single look at the empty profile
// afterwards covers every one of them; the accepted edges come last.
TEST_F(DevServerTest, ProfileValuesOutsideTheGamesRangeAreRefusedNamingTheField) {
  const std::string token = NewPlayer();
  struct Case {
    const char* field;
    const char* value;  // JSON text
  };
  // Several rows sit one step past an edge accepted further down: largGun 100 against 99, Quality
  // 4 against 3, smallGun 0 against 1, and 2147483648 against 2147483647.
  const Case refused[] = {
      {"cash", "-1"},
      {"gold", "-250"},
      {"energy", "-5"},
      {"energy", "100"},
      {"level", "-1"},
      {"level", "1000000"},
      {"smallGun", "-3"},
      {"smallGun", "0"},
      {"mediumGun", "-3"},
      {"largGun", "100"},
      {"Quality", "4"},
      {"cash", "2147483648"},
      {"gold", "18446744073709551615"},  // would wrap to -1
      {"cash", "1.5"},
      {"cash", "\"5\""},
      {"level", "null"},
      {"lastGame", "\"soon\""},
      {"lastGame", "5"},
      {"7", "12"},
      {"0", "\"M01,True,False,1;\""},
      {"money", "5"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    // A sound member next to it: the request is refused as a whole.
    const std::string body =
        std::string(R"({"set":{"cash":10,")") + c.field + "\":" + c.value + "}}";
    // In the cash rows the key stands twice in the body, 10 first, so the refusal has to come from
    // the later value.
    const Answer a = Send("PATCH", "/api/profile", body, token);
    EXPECT_EQ(a.status, 400);
    // The field is looked for with its parent, quotes included, for instance "set"."energy", so a
    // message that only mentions the word does not pass.
    EXPECT_NE(a.error().find(std::string("\"set\".\"") + c.field + "\""), std::string::npos)
        << a.error();
  }
  EXPECT_EQ(Send("GET", "/api/profile", "", token).body, Json::object()) << "nothing stored";

  // The edges of each range are served and stored.
  const Json edges{{"level", 999},
                   {"cash", 0},
                   {"gold", 2147483647},
                   {"energy", 0},
                   {"smallGun", 1},
                   {"mediumGun", 0},
                   {"largGun", 99},
                   {"Quality", 3},
                   {"lastGame", "2025-03-01T10:00:00Z"},
                   {"1", "M01,True,False,1;"},
                   {"9999", Json{{"missions", Json::array()}}}};
  const Answer ok = SendJson("PATCH", "/api/profile", Json{{"set", edges}}, token);
  EXPECT_EQ(ok.status, 200) << ok.error();
  // Comparing the whole profile also catches a member that was dropped, added or rewritten on the
  // way in.
  EXPECT_EQ(Send("GET", "/api/profile", "", token).body, edges);
}

// The limit is 32 characters, not bytes: 32 emoji take 128 bytes and pass, while 32 Persian
// letters and an "a" take only 65 bytes and are refused.
TEST_F(DevServerTest, PlayerNamesAreCheckedByCharacter) {
  const std::string token = NewPlayer();
  ASSERT_EQ(SendJson("POST", "/api/account", Json{{"name", "Sara"}, {"avatar", 2}}, token).status,
            200);
  std::string persian32;
  for (int i = 0; i < 32; ++i) persian32 += "ب";  // two bytes each
  std::string emoji32;
  for (int i = 0; i < 32; ++i) emoji32 += "😀";  // four bytes each
  struct Case {
    const char* what;
    std::string name;
    bool accepted;
  };
  // The NUL row needs the explicit length 3; built from a plain literal, the string would end at
  // the NUL and be the acceptable name "a".
  const Case cases[] = {
      {"Persian", "خلبان", true},
      {"32 two-byte characters", persian32, true},
      {"32 four-byte characters", emoji32, true},
      {"33 characters", persian32 + "a", false},
      {"33 ASCII characters", std::string(33, 'a'), false},
      {"NUL", std::string("a\0b", 3), false},
      {"newline", "a\nb", false},
      {"carriage return", "a\rb", false},
      {"tab", "a\tb", false},
      {"escape", "a\x1b[31m", false},
      {"C1 control", "a\u0085b", false},
      {"line separator", "a\u2028b", false},
      {"right-to-left override", "\u202Egnp.exe", false},
      {"left-to-right embedding", "a\u202Ab", false},
      {"first strong isolate", "a\u2068b\u2069", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = SendJson("POST", "/api/account", Json{{"name", c.name}, {"avatar", 1}}, token);
    const std::string stored = Send("GET", "/api/account", "", token).body.value("name", "");
    if (c.accepted) {
      EXPECT_EQ(a.status, 200) << a.error();
      EXPECT_EQ(stored, c.name);
    } else {
      EXPECT_EQ(a.status, 400);
      // A result of 0 from rfind with position 0 means the message begins with the quoted field
      // name.
      EXPECT_EQ(a.error().rfind("\"name\"", 0), 0u) << a.error();
      EXPECT_NE(stored, c.name) << "left as it was";
    }
  }
}

// A new player has chosen no avatar (-1 in the game); their name must still be accepted, and
// the account then says "none" the way its answers do, with the empty text.
TEST_F(DevServerTest, AccountAvatarIsNoneOrAnIndex) {
  const std::string token = NewPlayer();
  struct Case {
    int64_t avatar;
    int status;
    std::string stored;
  };
  // The order of the rows matters: the two refused ones expect "32767" because the row before them
  // stored it.
  for (const Case& c : {Case{-1, 200, ""}, Case{0, 200, "0"}, Case{32767, 200, "32767"},
                        Case{-2, 400, "32767"}, Case{32768, 400, "32767"}}) {
    SCOPED_TRACE(c.avatar);
    EXPECT_EQ(
        SendJson("POST", "/api/account", Json{{"name", "Ali"}, {"avatar", c.avatar}}, token).status,
        c.status);
    // The fallback "?" keeps a missing member apart from the empty text that the first row
    // expects.
    EXPECT_EQ(Send("GET", "/api/account", "", token).body.value("avatar", "?"), c.stored);
  }
}

TEST_F(DevServerTest, OtherTextsAndNumbersFromClientsAreBounded) {
  const std::string token = NewPlayer();
  const Answer signIn =
      SendJson("POST", "/api/google/authenticate", Json{{"idToken", std::string(5000, 't')}});
  EXPECT_EQ(signIn.status, 400);
  EXPECT_NE(signIn.error().find("\"idToken\""), std::string::npos);
  EXPECT_EQ(
      Send("POST", "/api/leaderboards/weekly/score", R"({"score":18446744073709551615})", token)
          .status,
      400)
      << "an unsigned number past the signed range does not wrap to an accepted value";
  EXPECT_EQ(
      Send("POST", "/api/launch", R"({"market":"bazaar","version":18446744073709551615})").status,
      400);
  // This is the largest signed 64-bit number, so it fits the type and only a range check can turn
  // it down.
  EXPECT_EQ(Send("POST", "/dev/clock", R"({"offsetSeconds":9223372036854775807})").status, 400);
  EXPECT_TRUE(StillAnswers());
}

}  // namespace
}  // namespace kestrel::devserver::testing
