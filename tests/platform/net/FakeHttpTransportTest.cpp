/*
 * Checks the in-memory transport that stands in for the network in other tests, along with the
 * helpers that classify and name HTTP results. Requests are recorded when sent; a canned response
 * or an Answer call settles them, and the completions run only in Poll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/FakeHttpTransport.h"
#include "platform/net/HttpClient.h"

namespace kestrel::platform {
namespace {

TEST(FakeHttpTransportTest, RecordsRequestsAndAnswersCannedResponsesOnPoll) {
  FakeHttpTransport fake;
  fake.SetResponse(HttpMethod::Get, "api/time", 200, R"({"time":"2025-01-01T00:00:00Z"})");
  fake.SetResponse(HttpMethod::Get, "api/time", 503, "");  // the latest wins
  HttpClientSettings settings;
  settings.defaultHeaders = {{"Authorization", "Bearer t"}};
  HttpClient client(settings, &fake);

  std::vector<int> statuses;
  client.Get("https://h/api/time", [&](const HttpResponse& r) { statuses.push_back(r.status); });
  client.Send(HttpMethod::Post, "https://h/api/register", "{}",
              [&](const HttpResponse& r) { statuses.push_back(r.status); });
  EXPECT_TRUE(statuses.empty());
  fake.Poll();
  // Only the GET has a canned response, so the POST stays pending until somebody answers it.
  EXPECT_EQ(statuses, std::vector<int>{503});
  EXPECT_EQ(fake.pendingCount(), 1u);
  ASSERT_EQ(fake.requests().size(), 2u);
  const HttpRequest* post = fake.Last("api/register");
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->method, HttpMethod::Post);
  EXPECT_EQ(post->body, "{}");
  EXPECT_EQ(post->contentType, "application/json; charset=utf-8");
  ASSERT_EQ(post->headers.size(), 1u);
  EXPECT_EQ(post->headers[0].second, "Bearer t");
  // Open requests are given as indexes into requests(), in sending order: the answered GET was 0,
  // the POST is 1.
  EXPECT_EQ(fake.OpenRequests(), std::vector<size_t>{1});
}

TEST(FakeHttpTransportTest, OpenRequestsAreAnsweredInTheOrderTheTestChooses) {
  FakeHttpTransport fake;
  HttpClient client({}, &fake);
  std::vector<std::string> order;
  for (const char* name : {"a", "b", "c"})
    client.Get(std::string("https://h/") + name,
               [&order, name](const HttpResponse&) { order.push_back(name); });
  // The index is the place in sending order, so 2 is "c" and 0 is "a".
  EXPECT_TRUE(fake.Answer(2, 200, ""));
  EXPECT_TRUE(fake.Answer(0, 200, ""));
  EXPECT_FALSE(fake.Answer(0, 200, "")) << "a request is answered once";
  // Three requests were sent, so 7 names none of them; the call reports false.
  EXPECT_FALSE(fake.Answer(7, 200, ""));
  fake.Poll();
  // Completions follow the order of the Answer calls, not of sending.
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a"}));
  fake.Answer(1, 500, "");
  fake.Poll();
  EXPECT_EQ(order.back(), "b");
  EXPECT_EQ(fake.pendingCount(), 0u);
}

TEST(HttpTypesTest, TransientFailuresAndStatusNames) {
  auto status = [](int s) {
    HttpResponse r;
    r.status = s;
    return r;
  };
  auto failure = [](HttpFailure f) {
    HttpResponse r;
    r.failure = f;
    return r;
  };
  // 599 and, below, 600 mark the upper edge: the 5xx range is transient, along with 408 and 429.
  for (int s : {408, 429, 500, 502, 503, 504, 599}) EXPECT_TRUE(IsTransientFailure(status(s))) << s;
  for (int s : {200, 201, 301, 400, 401, 403, 404, 409, 600})
    EXPECT_FALSE(IsTransientFailure(status(s))) << s;
  EXPECT_TRUE(IsTransientFailure(failure(HttpFailure::NoConnection)));
  EXPECT_TRUE(IsTransientFailure(failure(HttpFailure::Timeout)));
  EXPECT_FALSE(IsTransientFailure(failure(HttpFailure::Tls)));
  EXPECT_FALSE(IsTransientFailure(failure(HttpFailure::Refused)));
  EXPECT_EQ(HttpStatusName(404), "NotFound");
  EXPECT_EQ(HttpStatusName(500), "InternalServerError");
  // A code without a known name comes back as its digits.
  EXPECT_EQ(HttpStatusName(0), "0");
  EXPECT_EQ(HttpStatusName(418), "418");
  EXPECT_TRUE(status(299).success());
  EXPECT_FALSE(status(300).success());
  EXPECT_FALSE(failure(HttpFailure::Timeout).success());
}

}  // namespace
}  // namespace kestrel::platform
