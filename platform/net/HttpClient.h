#pragma once

#include <cstdint>
#include <string>

#include "platform/net/HttpTransport.h"

namespace kestrel::platform {

struct HttpClientSettings {
  static constexpr int32_t kDefaultTimeoutMs = 10000;
  static constexpr int32_t kDefaultRetryLimit = 3;

  int32_t timeoutMs = kDefaultTimeoutMs;
  int32_t retryLimit = kDefaultRetryLimit;
  // Sent with every request of this client (an authorization header, for instance).
  HttpHeaders defaultHeaders;
};

// A set of request settings (time-out, retry limit, default headers) over a transport. Cheap
// to create: replacing a client changes the settings of later requests only; requests already
// sent keep theirs and still complete.
class HttpClient {
 public:
  // JSON bodies are sent as UTF-8 text of this media type.
  static constexpr std::string_view kJsonContentType = "application/json; charset=utf-8";

  // Without a transport, the current process-wide one is used at each send.
  explicit HttpClient(HttpClientSettings settings = {}, HttpTransport* transport = nullptr);

  const HttpClientSettings& settings() const { return settings_; }
  bool HasDefaultHeader(std::string_view name) const;

  void Get(std::string url, HttpCompletion done);
  // `jsonBody` is sent as the whole request content.
  void Send(HttpMethod method, std::string url, std::string jsonBody, HttpCompletion done);

 private:
  HttpTransport& transport() const;

  HttpClientSettings settings_;
  HttpTransport* transport_;
};

}  // namespace kestrel::platform
