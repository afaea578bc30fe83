#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/base/Json.h"
#include "platform/net/CurlHttpTransport.h"

namespace kestrel::testing {

// Transport settings for talking to a local server: retries wait milliseconds, not seconds.
inline platform::CurlHttpTransportOptions QuickRetries() {
  platform::CurlHttpTransportOptions options;
  options.firstRetryPauseMs = 2;
  options.maxRetryPauseMs = 10;
  return options;
}

// A kestrel-devserver child process on a free loopback port with an in-memory database and
// the development switches on. Stopped (SIGTERM, then waited for) on destruction.
class DevServerProcess {
 public:
  struct Options {
    bool tls = false;  // serve HTTPS with the shared test certificates
  };
  explicit DevServerProcess(Options options);
  ~DevServerProcess();
  DevServerProcess(const DevServerProcess&) = delete;
  DevServerProcess& operator=(const DevServerProcess&) = delete;

  bool ok() const { return pid_ > 0 && !url_.empty(); }
  const std::string& error() const { return error_; }
  // "http://127.0.0.1:PORT/" (or https).
  const std::string& url() const { return url_; }
  void Stop();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string url_;
  std::string error_;
};

// Direct calls to a dev server for test set-up and checks, answered synchronously on a transport
// of their own (never the one under test).
class DevAdmin {
 public:
  explicit DevAdmin(std::string baseUrl);
  ~DevAdmin();

  struct Answer {
    int status = 0;
    platform::Json body;
  };
  Answer Call(std::string_view method, std::string_view path, const platform::Json& body = nullptr,
              std::string_view token = {});
  // A new guest account: its token and id.
  std::pair<std::string, std::string> NewPlayer();
  // A canned answer for the next `times` requests to `path` (0 = until cleared).
  void Fault(std::string_view method, std::string_view path, int status, std::string body,
             int delayMs = 0, int times = 1);
  void Delay(std::string_view method, std::string_view path, int delayMs, int times = 1);
  void SetClockOffset(int64_t seconds);
  void SetConfig(const platform::Json& config);
  // Restores faults, clock, configuration and the request record.
  void Reset(const platform::Json& config);
  platform::Json Requests();
  platform::Json Account(const std::string& id);

 private:
  std::string base_;
  std::unique_ptr<platform::CurlHttpTransport> transport_;
};

// The development server's own configuration file.
platform::Json DefaultDevConfig();

}  // namespace kestrel::testing
