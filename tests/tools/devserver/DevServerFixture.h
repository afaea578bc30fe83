/*
 * Runs the development server inside the test process and gives tests a small HTTP client for it.
 * SetUp opens the store, builds the server on it, installs the routes, binds a port and only then
 * starts the listening thread. Tests call Send or its helpers, which turn each reply into an
 * Answer with a status and a JSON body. TearDown stops the listener before it joins the thread.
 */
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/base/Json.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/DevStore.h"

namespace kestrel::devserver::testing {

using platform::Json;

// The development server in this process: its endpoints on a free loopback port, an in-memory
// database and the development routes on, with a plain client to call it.
class DevServerTest : public ::testing::Test {
 protected:
  struct Answer {
    int status = 0;  // 0: no answer at all
    Json body;
    // The type is checked first because a lookup by key throws on a body that is not an object.
    std::string error() const { return body.is_object() ? body.value("error", "") : ""; }
  };

  void SetUp() override {
    auto opened = DevStore::Open(":memory:");
    ASSERT_TRUE(opened) << opened.error().message;
    store_ = std::move(*opened);
    DevServerOptions options;
    options.devAdmin = true;
    options.logRequests = false;
    api_ = std::make_unique<DevServer>(*store_, LoadConfig(), options);
    api_->Install(server_);
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Listening starts on another thread, so the port is polled for up to five seconds; a test
    // that went ahead at once could call too early.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(server_.is_running());
  }

  void TearDown() override {
    server_.stop();
    // The thread is not joinable when SetUp failed before starting it. Joining without the stop
    // above would wait for ever.
    if (thread_.joinable())
      thread_.join();
  }

  // A file that is missing or does not parse gives an empty object, not a failure.
  static Json LoadConfig() {
    std::ifstream in(KESTREL_DEVSERVER_CONFIG);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = platform::ParseJson(text.str(), KESTREL_DEVSERVER_CONFIG);
    return parsed ? *parsed : Json::object();
  }

  // A new client for each call, so requests share no connection state.
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    client.set_write_timeout(10);
    return client;
  }

  // Sends `body` as it stands (not re-encoded), with the token when one is given.
  Answer Send(const std::string& method, const std::string& path, const std::string& body = "",
              const std::string& token = "", httplib::Headers headers = {}) const {
    if (!token.empty())
      headers.emplace("Authorization", "Bearer " + token);
    httplib::Request req;
    req.method = method;
    req.path = path;
    req.headers = std::move(headers);
    req.body = body;
    if (!body.empty())
      req.set_header("Content-Type", "application/json");
    httplib::Client client = Client();
    httplib::Result result = client.send(req);
    Answer answer;
    if (!result)
      return answer;
    answer.status = result->status;
    auto parsed = platform::ParseJson(result->body, "answer");
    // A reply that is not JSON is kept as a JSON string, so a test can still look at its text.
    answer.body = parsed ? *parsed : Json(result->body);
    return answer;
  }

  Answer SendJson(const std::string& method, const std::string& path, const Json& body,
                  const std::string& token = "") const {
    return Send(method, path, platform::DumpCompact(body), token);
  }

  // A new guest account's token.
  std::string NewPlayer() const {
    const Answer a = Send("POST", "/api/register", "{}");
    EXPECT_EQ(a.status, 200);
    return a.body.is_object() ? a.body.value("id_token", "") : "";
  }

  bool StillAnswers() const { return Send("GET", "/api/time").status == 200; }

  // Members are destroyed in reverse order: the server goes before api_, whose routes it holds,
  // and api_ before the store it was built on.
  std::unique_ptr<DevStore> store_;
  std::unique_ptr<DevServer> api_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace kestrel::devserver::testing
