#include <string>
#include <vector>

#include "tests/tools/devserver/DevServerFixture.h"
#include "tools/devserver/RequestChecks.h"

namespace kestrel::devserver::testing {
namespace {

struct Endpoint {
  const char* method;
  std::string path;
};

// Every route the server installs, the development ones included.
std::vector<Endpoint> AllEndpoints(const std::string& otherPlayer) {
  return {
      {"POST", "/api/launch"},
      {"POST", "/api/register"},
      {"GET", "/api/configs/subtree?keys=shop"},
      {"GET", "/api/account"},
      {"POST", "/api/account"},
      {"GET", "/api/profile"},
      {"PATCH", "/api/profile"},
      {"GET", "/api/time"},
      {"GET", "/api/daily-bonus/series/claimed"},
      {"POST", "/api/daily-bonus/series/claim"},
      {"POST", "/api/daily-bonus/ads/endGame/claim"},
      {"POST", "/api/daily-bonus/ads/bundle/claim"},
      {"POST", "/api/daily-bonus/ads/banner/claim"},
      {"POST", "/api/leaderboards/weekly/score"},
      {"GET", "/api/leaderboard/weekly/compound"},
      {"GET", "/api/news/current"},
      {"POST", "/api/friendships/requests/users/" + otherPlayer + "/send"},
      {"POST", "/api/google/authenticate"},
      {"POST", "/dev/clock"},
      {"POST", "/dev/faults"},
      {"DELETE", "/dev/faults"},
      {"PUT", "/dev/config"},
      {"GET", "/dev/requests"},
      {"DELETE", "/dev/requests"},
      {"GET", "/dev/accounts/" + otherPlayer},
      {"POST", "/dev/accounts/" + otherPlayer + "/activated"},
      {"POST", "/dev/accounts/" + otherPlayer + "/medals"},
  };
}

std::string Nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

TEST_F(DevServerTest, DeeplyNestedBodiesAreRefusedAtEveryEndpointAndTheServerGoesOn) {
  const std::string token = NewPlayer();
  const std::string other = Send("GET", "/api/account", "", NewPlayer()).body.value("id", "");
  ASSERT_FALSE(other.empty());
  // Deep nesting inside an otherwise acceptable body: only the depth can refuse it. Within
  // the size limit, so the nesting check itself has to catch it.
  const std::string deepInside = R"({"market":"bazaar","version":1,"x":)" + Nested(30000) + "}";
  ASSERT_LT(deepInside.size(), kMaxBodyBytes);
  // The nesting of the report: a hundred thousand levels, refused by its size alone.
  const std::string huge = Nested(100000);
  for (const Endpoint& e : AllEndpoints(other)) {
    SCOPED_TRACE(std::string(e.method) + " " + e.path);
    if (e.method == std::string("GET")) {
      // A GET's body is never read; its nesting can only come in the address.
      const char* join = e.path.find('?') == std::string::npos ? "?" : "&";
      EXPECT_EQ(Send("GET", e.path + join + "x=" + Nested(3000), "", token).status, 414);
      EXPECT_TRUE(StillAnswers());
      continue;
    }
    const Answer deep = Send(e.method, e.path, deepInside, token);
    EXPECT_NE(deep.status, 0) << "no answer";
    EXPECT_LT(deep.status, 500);
    if (deep.status == 400) {
      EXPECT_NE(deep.error().find("nested deeper than 64"), std::string::npos) << deep.error();
    }
    const Answer big = Send(e.method, e.path, huge, token);
    EXPECT_EQ(big.status, 413);
    EXPECT_TRUE(StillAnswers());
  }
  // The endpoints that read a body said why.
  for (const char* path : {"/api/register", "/api/launch", "/api/account", "/dev/config"}) {
    const Answer a =
        Send(path == std::string("/dev/config") ? "PUT" : "POST", path, deepInside, token);
    EXPECT_EQ(a.status, 400) << path;
    EXPECT_NE(a.error().find("nested deeper than 64"), std::string::npos) << path;
  }
  const Answer patch = Send("PATCH", "/api/profile", R"({"set":{"1":)" + Nested(70) + "}}", token);
  EXPECT_EQ(patch.status, 400);
  EXPECT_EQ(Send("GET", "/api/profile", "", token).body, Json::object()) << "nothing stored";
  // Nesting within the limit is served.
  const Answer shallow =
      Send("PATCH", "/api/profile", R"({"set":{"1":)" + Nested(60) + "}}", token);
  EXPECT_EQ(shallow.status, 200) << shallow.error();
}

TEST_F(DevServerTest, BodiesHeadersAndAddressesHaveLimits) {
  // A body of exactly the limit is read; one byte more is refused unread.
  const std::string head = R"({"market":"bazaar","version":1,"pad":")";
  const std::string tail = R"("})";
  const std::string fits =
      head + std::string(kMaxBodyBytes - head.size() - tail.size(), 'a') + tail;
  ASSERT_EQ(fits.size(), kMaxBodyBytes);
  const Answer read = Send("POST", "/api/launch", fits);
  EXPECT_EQ(read.status, 200) << read.error();
  const Answer tooBig = Send("POST", "/api/launch", fits + " ");
  EXPECT_EQ(tooBig.status, 413);
  EXPECT_NE(tooBig.error().find("65536 bytes"), std::string::npos) << tooBig.error();

  struct Case {
    const char* what;
    size_t headers;
    size_t pathBytes;
    int status;
  };
  const Case cases[] = {
      {"ordinary", 8, 10, 200},
      {"headers at the limit", kMaxHeaderCount - 8, 10, 200},  // the client adds a few
      {"too many headers", kMaxHeaderCount + 1, 10, 431},
      {"long address", 8, kMaxTargetBytes + 1, 414},
      {"very long address", 8, 20000, 414},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    httplib::Headers headers;
    for (size_t i = 0; i < c.headers; ++i) headers.emplace("X-Extra-" + std::to_string(i), "1");
    const std::string path = "/api/time?pad=" + std::string(c.pathBytes, 'p');
    const Answer a = Send("GET", path, "", "", headers);
    EXPECT_EQ(a.status, c.status) << a.error();
    EXPECT_TRUE(StillAnswers());
  }
}

TEST_F(DevServerTest, AStoredProfileNeverGrowsPastItsLimit) {
  const std::string token = NewPlayer();
  const std::string missions(40 * 1024, 'm');
  ASSERT_EQ(SendJson("PATCH", "/api/profile", Json{{"set", {{"1", missions}}}}, token).status, 200);
  const Answer second = SendJson("PATCH", "/api/profile", Json{{"set", {{"2", missions}}}}, token);
  EXPECT_EQ(second.status, 413);
  EXPECT_NE(second.error().find("nothing was changed"), std::string::npos) << second.error();
  const Json profile = Send("GET", "/api/profile", "", token).body;
  EXPECT_EQ(profile, (Json{{"1", missions}})) << "the profile is as it was";
  // Replacing a member counts its new size, not the sum of old and new.
  EXPECT_EQ(SendJson("PATCH", "/api/profile", Json{{"set", {{"1", missions + "x"}}}}, token).status,
            200);
  // Many small requests cannot add up past the limit either.
  int refused = 0;
  for (int level = 2; level <= 40 && refused == 0; ++level) {
    const Answer a =
        SendJson("PATCH", "/api/profile",
                 Json{{"set", {{std::to_string(level), std::string(2000, 'k')}}}}, token);
    refused += a.status == 413 ? 1 : 0;
  }
  EXPECT_EQ(refused, 1);
  EXPECT_LE(platform::DumpCompact(Send("GET", "/api/profile", "", token).body).size(),
            kMaxProfileBytes);
}

}  // namespace
}  // namespace kestrel::devserver::testing
