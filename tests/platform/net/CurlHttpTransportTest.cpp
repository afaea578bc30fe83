/*
 * Runs the Curl-based transport against real HTTP and HTTPS servers on the loopback interface and
 * checks what its completions report. A test adds its routes, starts the server, queues requests
 * with Send, and then pumps Wait and Poll on its own thread until a completion has stored the
 * response. The port is known only once the server has started, so URLs are built after Start.
 * Route handlers run on the server's threads, so whatever they share with the test is atomic or
 * guarded by a mutex.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/base/Log.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/TestCertificates.h"

namespace kestrel::platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// An HTTP(S) server on a free loopback port, serving from its own threads.
class LoopbackServer {
 public:
  // Takes ownership of the server. The default speaks plain HTTP; the HTTPS tests pass in an
  // SSLServer and use the rest of the class unchanged.
  explicit LoopbackServer(
      std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
      : server_(std::move(server)) {}
  // The thread must be joined before the members go, because destroying a joinable std::thread
  // ends the program.
  ~LoopbackServer() { Stop(); }

  httplib::Server& routes() { return *server_; }

  void Start() {
    server_->set_tcp_nodelay(true);
    // Binding happens here and not on the new thread, so port_ is set before Start returns and
    // before the accept loop exists.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(1ms);
  }
  void Stop() {
    // A server that was never started, or was already stopped, has no joinable thread. That makes
    // Stop harmless to repeat, as when a test calls it and the destructor follows.
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  int port() const { return port_; }
  std::string Url(const std::string& path, const std::string& host = "127.0.0.1",
                  const std::string& scheme = "http") const {
    return scheme + "://" + host + ":" + std::to_string(port_) + "/" + path;
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

// Drives the transport on the calling thread until `done` holds, and returns false once the limit
// has passed. `done` is tested first, so a condition that already holds returns true without a
// poll. The deadline is looked at only between rounds, so the call can overrun it by one round.
bool PumpUntil(HttpTransport& transport, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 5s) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline)
      return false;
    transport.Wait(10);
    transport.Poll();
  }
  return true;
}

// retryLimit counts the tries after the first one: 0 means a single try, 2 allows three. Tests
// that are not about retrying keep the 0 so that a failure shows at once.
HttpRequest Request(HttpMethod method, std::string url, int retryLimit = 0, int timeoutMs = 2000) {
  HttpRequest r;
  r.method = method;
  r.url = std::move(url);
  r.retryLimit = retryLimit;
  r.timeoutMs = timeoutMs;
  return r;
}

// Short pauses keep the tests with retries quick; all other options keep their defaults.
CurlHttpTransportOptions FastRetries() {
  CurlHttpTransportOptions options;
  options.firstRetryPauseMs = 5;
  options.maxRetryPauseMs = 40;
  return options;
}

class CurlHttpTransportTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogEcho(false); }
  void TearDown() override { SetLogEcho(true); }

  // Sends one request and pumps until its completion ran.
  HttpResponse Fetch(HttpRequest request) {
    std::optional<HttpResponse> result;
    transport.Send(std::move(request), [&](const HttpResponse& r) { result = r; });
    // ASSERT macros do not compile in a function that returns a value, so a time-out is recorded
    // with EXPECT and the caller gets a default response to check.
    EXPECT_TRUE(PumpUntil(transport, [&] { return result.has_value(); }));
    return result.value_or(HttpResponse{});
  }

  // The transport goes first, so its kept-alive connections close before the server stops.
  LoopbackServer server;
  CurlHttpTransport transport{FastRetries()};
};

TEST_F(CurlHttpTransportTest, SendsMethodPathBodyAndHeadersAndDeliversOnThePollingThread) {
  std::mutex mutex;
  std::string seenMethod, seenPath, seenBody, seenType, seenAuth, seenQuery;
  // Serves both routes and overwrites the same strings, so after the GET they no longer hold what
  // the PATCH sent.
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seenMethod = req.method;
    seenPath = req.path;
    seenBody = req.body;
    seenType = req.get_header_value("Content-Type");
    seenAuth = req.get_header_value("Authorization");
    seenQuery = req.get_param_value("keys");
    res.status = 201;
    res.set_content(R"({"ok":true})", "application/json");
  };
  server.routes().Patch("/api/profile", record);
  server.routes().Get("/api/configs/subtree", record);
  server.Start();

  HttpClientSettings settings;
  settings.timeoutMs = 2000;
  settings.retryLimit = 0;
  settings.defaultHeaders = {{"Authorization", "Bearer abc"}};
  HttpClient client(settings, &transport);

  std::optional<HttpResponse> answer;
  std::thread::id handlerThread;
  client.Send(HttpMethod::Patch, server.Url("api/profile"), R"({"set":{"cash":5}})",
              [&](const HttpResponse& r) {
                answer = r;
                handlerThread = std::this_thread::get_id();
              });
  EXPECT_FALSE(answer.has_value()) << "a completion never runs inside Send";
  // The request counts as pending from Send until its completion has run, as the zero after
  // pumping confirms.
  EXPECT_EQ(transport.pendingCount(), 1u);
  ASSERT_TRUE(PumpUntil(transport, [&] { return answer.has_value(); }));
  // The completion must run on the thread that polls, which lets handlers here write to plain
  // locals without a lock.
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  EXPECT_EQ(transport.pendingCount(), 0u);
  EXPECT_EQ(answer->status, 201);
  EXPECT_TRUE(answer->success());
  EXPECT_EQ(answer->body, R"({"ok":true})");
  EXPECT_EQ(answer->attempts, 1);
  {
    // Held only for this block. The handler of the next request takes the same mutex, so keeping
    // it locked while pumping would block the server until the pump timed out.
    std::lock_guard lock(mutex);
    EXPECT_EQ(seenMethod, "PATCH");
    EXPECT_EQ(seenBody, R"({"set":{"cash":5}})");
    EXPECT_EQ(seenType, "application/json; charset=utf-8");
    EXPECT_EQ(seenAuth, "Bearer abc");
  }

  // Cleared so that the next pump waits for the second answer; with the first one still in place
  // it would return at once.
  answer.reset();
  client.Get(server.Url("api/configs/subtree?keys=shop%2Cclient"),
             [&](const HttpResponse& r) { answer = r; });
  ASSERT_TRUE(PumpUntil(transport, [&] { return answer.has_value(); }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(seenMethod, "GET");
  // The server decodes %2C once into a comma. Had the client escaped the URL again, %252C would
  // arrive here as the text %2C.
  EXPECT_EQ(seenQuery, "shop,client");
  // A missing header reads as an empty string, so this says that a GET without a body carries no
  // content type.
  EXPECT_EQ(seenType, "");
}

TEST_F(CurlHttpTransportTest, CompletionsRunInArrivalOrderAndRequestsOverlap) {
  server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(300ms);
    res.set_content("slow", "text/plain");
  });
  server.routes().Get("/fast", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("fast", "text/plain");
  });
  server.Start();

  std::vector<std::string> order;
  const auto start = Clock::now();
  transport.Send(Request(HttpMethod::Get, server.Url("slow")),
                 [&](const HttpResponse& r) { order.push_back(r.body); });
  transport.Send(Request(HttpMethod::Get, server.Url("slow")),
                 [&](const HttpResponse& r) { order.push_back(r.body); });
  transport.Send(Request(HttpMethod::Get, server.Url("fast")), [&](const HttpResponse& r) {
    order.push_back(r.body);
    // A request sent from a handler is carried by a later poll.
    transport.Send(Request(HttpMethod::Get, server.Url("fast")),
                   [&](const HttpResponse& r2) { order.push_back("again-" + r2.body); });
  });
  // Four completions are due: two slow ones, the fast one, and the one that the fast handler
  // sends.
  ASSERT_TRUE(PumpUntil(transport, [&] { return order.size() == 4; }));
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(order.front(), "fast");
  EXPECT_EQ(order[1], "again-fast");
  EXPECT_EQ(order[2], "slow");
  EXPECT_EQ(order[3], "slow");
  // One after the other, two handlers sleeping 300 ms need at least 600 ms; side by side they need
  // little more than 300 ms. The bound lies between the two.
  EXPECT_LT(elapsed, 550ms) << "the two slow requests ran one after the other";
}

TEST_F(CurlHttpTransportTest, RetriesOnlyTransientFailuresUpToTheLimit) {
  // The server answers the first `failures` calls with failStatus and later ones with 200. The two
  // `want` fields are the final status and the number of tries, the first included.
  struct Case {
    int failStatus;
    int failures;
    int retryLimit;
    int wantStatus;
    int wantAttempts;
  };
  const Case cases[] = {
      {503, 2, 5, 200, 3},                                            // recovers after two 503s
      {500, 5, 1, 500, 2},                                            // gives up after one retry
      {408, 1, 1, 200, 2}, {429, 1, 1, 200, 2}, {404, 3, 5, 404, 1},  // a client error is final
      {400, 3, 5, 400, 1},
  };
  std::atomic<int> calls{0};
  std::atomic<int> failStatus{0}, failures{0};
  server.routes().Post("/flaky", [&](const httplib::Request&, httplib::Response& res) {
    // fetch_add returns the count before this call. With failures = 2, calls 0 and 1 fail and call
    // 2 succeeds, which makes three attempts.
    if (calls.fetch_add(1) < failures.load()) {
      res.status = failStatus.load();
      res.set_content("fail", "text/plain");
    } else {
      res.set_content("ok", "text/plain");
    }
  });
  server.Start();
  for (const Case& c : cases) {
    // Fetch has returned for the previous case, so its request is finished and the counters can be
    // set for the next one.
    calls = 0;
    failStatus = c.failStatus;
    failures = c.failures;
    HttpRequest request = Request(HttpMethod::Post, server.Url("flaky"), c.retryLimit);
    request.body = "{}";
    const HttpResponse r = Fetch(request);
    EXPECT_EQ(r.status, c.wantStatus) << "status " << c.failStatus << " limit " << c.retryLimit;
    EXPECT_EQ(r.attempts, c.wantAttempts) << "status " << c.failStatus;
    // Counted on the server, so the attempts the transport reports are compared with the requests
    // that really arrived.
    EXPECT_EQ(calls.load(), c.wantAttempts) << "status " << c.failStatus;
  }
}

TEST_F(CurlHttpTransportTest, PauseBetweenTriesGrows) {
  std::mutex mutex;
  std::vector<Clock::time_point> seen;
  server.routes().Get("/down", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    seen.push_back(Clock::now());
    res.status = 503;
  });
  server.Start();
  CurlHttpTransportOptions options;
  options.firstRetryPauseMs = 30;
  options.maxRetryPauseMs = 1000;
  // The fixture's transport caps its pauses at 40 ms, which would hide the growth measured here,
  // so this test needs its own with a higher cap.
  CurlHttpTransport slowRetries(options);
  std::optional<HttpResponse> result;
  slowRetries.Send(Request(HttpMethod::Get, server.Url("down"), 3),
                   [&](const HttpResponse& r) { result = r; });
  ASSERT_TRUE(PumpUntil(slowRetries, [&] { return result.has_value(); }));
  EXPECT_EQ(result->status, 503);
  EXPECT_EQ(result->attempts, 4);
  std::lock_guard lock(mutex);
  ASSERT_EQ(seen.size(), 4u);
  // The time between the arrivals of tries i and i + 1, as seen by the server. Four arrivals give
  // the three gaps 0 to 2.
  const auto gap = [&](int i) { return seen[i + 1] - seen[i]; };
  // The expected pauses double from the first: 30, 60, 120 ms, all below the cap of 1000. Only
  // lower bounds are checked, because a busy machine can make a gap longer.
  EXPECT_GE(gap(0), 30ms);
  EXPECT_GE(gap(1), 60ms);
  EXPECT_GE(gap(2), 120ms);
}

TEST_F(CurlHttpTransportTest, TimeOutEndsASlowAnswerAndIsRetried) {
  std::atomic<int> calls{0};
  server.routes().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
    ++calls;
    std::this_thread::sleep_for(400ms);
    res.set_content("late", "text/plain");
  });
  server.Start();
  const auto start = Clock::now();
  // One retry and 100 ms for each try: two time-outs and a 5 ms pause come to about 205 ms.
  const HttpResponse r = Fetch(Request(HttpMethod::Get, server.Url("stall"), 1, 100));
  EXPECT_EQ(r.failure, HttpFailure::Timeout);
  // The status stays 0 when no HTTP answer came; the reason is in `failure`.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.success());
  EXPECT_EQ(r.attempts, 2);
  // The handler sleeps for 400 ms, so ending earlier shows that the transport did not wait for its
  // answer.
  EXPECT_LT(Clock::now() - start, 380ms);
}

TEST_F(CurlHttpTransportTest, NoServerIsNoConnectionAfterEveryTry) {
  // Starting and stopping the server yields a port number that was just released, where a
  // connection finds no listener.
  server.Start();
  const std::string url = server.Url("gone");
  server.Stop();
  const HttpResponse r = Fetch(Request(HttpMethod::Get, url, 2));
  EXPECT_EQ(r.failure, HttpFailure::NoConnection);
  EXPECT_EQ(r.attempts, 3);
  EXPECT_FALSE(r.error.empty());
}

TEST_F(CurlHttpTransportTest, RefusesPlainHttpToRemoteHostsAndOtherSchemes) {
  for (const char* url : {"http://example.invalid/api/launch", "ftp://127.0.0.1/file",
                          "file:///etc/passwd", "not a url"}) {
    // Three retries are allowed, yet attempts must be 0: the URL is turned down before the first
    // try. The refusal still arrives through the completion, as for other failures.
    const HttpResponse r = Fetch(Request(HttpMethod::Get, url, 3));
    EXPECT_EQ(r.failure, HttpFailure::Refused) << url;
    EXPECT_EQ(r.attempts, 0) << url;
  }
  EXPECT_TRUE(IsLoopbackUrl("http://127.0.0.1:8787/"));
  EXPECT_TRUE(IsLoopbackUrl("http://localhost/"));
  EXPECT_TRUE(IsLoopbackUrl("http://[::1]:80/"));
  EXPECT_TRUE(IsLoopbackUrl("https://127.10.0.3/"));
  // This host merely begins with a loopback address and the one below with localhost. Comparing
  // prefixes instead of the whole host would let plain HTTP go to a remote machine.
  EXPECT_FALSE(IsLoopbackUrl("http://127.0.0.1.example.com/"));
  EXPECT_FALSE(IsLoopbackUrl("http://128.0.0.1/"));
  EXPECT_FALSE(IsLoopbackUrl("http://localhost.example.com/"));
}

TEST_F(CurlHttpTransportTest, AnswerOverTheSizeLimitFails) {
  server.routes().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    // 65536 bytes against a limit of 1024, so the limit is passed well before the body ends.
    res.set_content(std::string(64 * 1024, 'x'), "text/plain");
  });
  server.Start();
  CurlHttpTransportOptions options;
  options.maxResponseBytes = 1024;
  CurlHttpTransport small(options);
  std::optional<HttpResponse> result;
  small.Send(Request(HttpMethod::Get, server.Url("big")),
             [&](const HttpResponse& r) { result = r; });
  ASSERT_TRUE(PumpUntil(small, [&] { return result.has_value(); }));
  EXPECT_EQ(result->failure, HttpFailure::TooLarge);
  // The part received before the limit is not handed over, so a caller cannot mistake it for a
  // whole answer.
  EXPECT_TRUE(result->body.empty());
}

TEST_F(CurlHttpTransportTest, DestroyingTheTransportDropsOpenRequests) {
  server.routes().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(100ms);
    res.set_content("slow", "text/plain");
  });
  server.Start();
  // Declared outside the block, so it outlives the transport and would catch a completion run by
  // the destructor.
  bool ran = false;
  {
    CurlHttpTransport shortLived(FastRetries());
    shortLived.Send(Request(HttpMethod::Get, server.Url("slow")),
                    [&](const HttpResponse&) { ran = true; });
    // One poll lets the request get under way; the handler's 100 ms sleep keeps the answer from
    // being ready before the transport goes.
    shortLived.Poll();
  }
  EXPECT_FALSE(ran);
}

class CurlHttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    const auto& certs = testing::SharedTestCertificates();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so without certificates the
    // tests fail here with the reason and do not run on.
    ASSERT_TRUE(certs.ok) << certs.error;
  }
  void TearDown() override { SetLogEcho(true); }

  // Certificate and key are chosen as a pair, since a key works only with its own certificate.
  // Both certificates come from the same authority and differ in the host they name.
  static std::unique_ptr<httplib::Server> TlsServer(bool otherHost) {
    const auto& certs = testing::SharedTestCertificates();
    auto server = std::make_unique<httplib::SSLServer>(
        (otherHost ? certs.otherHostCert : certs.serverCert).c_str(),
        (otherHost ? certs.otherHostKey : certs.serverKey).c_str());
    server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    return server;
  }

  // Allows two retries, so an attempts value of 1 shows that the transport chose not to retry.
  static HttpResponse Fetch(CurlHttpTransport& transport, const std::string& url) {
    std::optional<HttpResponse> result;
    transport.Send(Request(HttpMethod::Get, url, 2), [&](const HttpResponse& r) { result = r; });
    EXPECT_TRUE(PumpUntil(transport, [&] { return result.has_value(); }));
    return result.value_or(HttpResponse{});
  }
};

TEST_F(CurlHttpsTest, TrustsTheExtraCaAndChecksTheHostName) {
  LoopbackServer server(TlsServer(false));
  server.Start();
  CurlHttpTransportOptions options = FastRetries();
  options.extraCaFile = testing::SharedTestCertificates().caFile.string();
  CurlHttpTransport trusting(options);

  HttpResponse r = Fetch(trusting, server.Url("hello", "127.0.0.1", "https"));
  EXPECT_TRUE(r.success()) << r.error;
  EXPECT_EQ(r.body, "hello");
  r = Fetch(trusting, server.Url("hello", "localhost", "https"));
  EXPECT_TRUE(r.success()) << r.error;

  // The trusted authority signed this certificate too, so the host name is the only thing left
  // that can make the connection fail.
  LoopbackServer wrongName(TlsServer(true));
  wrongName.Start();
  r = Fetch(trusting, wrongName.Url("hello", "127.0.0.1", "https"));
  EXPECT_EQ(r.failure, HttpFailure::Tls);
  EXPECT_EQ(r.attempts, 1) << "a certificate problem is not retried";
}

TEST_F(CurlHttpsTest, UnknownAuthorityIsRefused) {
  LoopbackServer server(TlsServer(false));
  server.Start();
  // The same kind of server as in the test above, but without extraCaFile, so nothing vouches for
  // the test authority.
  CurlHttpTransport systemOnly(FastRetries());
  const HttpResponse r = Fetch(systemOnly, server.Url("hello", "127.0.0.1", "https"));
  EXPECT_EQ(r.failure, HttpFailure::Tls);
  EXPECT_TRUE(r.body.empty());
}

TEST_F(CurlHttpsTest, UnreadableExtraCaFileIsReportedAndVerificationStaysOn) {
  LoopbackServer server(TlsServer(false));
  server.Start();
  // Must exist before the transport is built: the message is expected from the constructor, before
  // any request is sent.
  LogCapture log;
  CurlHttpTransportOptions options = FastRetries();
  options.extraCaFile = "/nonexistent/ca.pem";
  CurlHttpTransport transport(options);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/nonexistent/ca.pem"));
  // The server is one that a working CA file would make acceptable. Failing here shows that an
  // unreadable file does not switch the check off.
  EXPECT_EQ(Fetch(transport, server.Url("hello", "127.0.0.1", "https")).failure, HttpFailure::Tls);
}

}  // namespace
}  // namespace kestrel::platform
