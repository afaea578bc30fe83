#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::platform {

enum class HttpMethod { Get, Post, Patch, Put, Delete };

std::string_view HttpMethodName(HttpMethod method);

// Why a request produced no HTTP answer (or an answer that was refused).
enum class HttpFailure {
  None,          // an HTTP answer arrived; look at the status
  NoConnection,  // host not found, connection refused or reset
  Timeout,       // no complete answer within the time-out
  Tls,           // TLS handshake failed or the peer's certificate was not trusted
  Refused,       // the request was not sent: bad address, plain HTTP to a remote host
  TooLarge,      // the answer exceeded the size limit
  Other,
};

std::string_view HttpFailureName(HttpFailure failure);

// The .NET-style name of a status code ("OK", "NotFound", "InternalServerError"); codes
// without a name are written as their number.
std::string HttpStatusName(int status);

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  HttpHeaders headers;
  // Sent when the method carries a body (POST, PATCH, PUT). Empty content type: none sent.
  std::string body;
  std::string contentType;
  // Per attempt; 0 or below means no time-out of our own.
  int32_t timeoutMs = 10000;
  // Further attempts after a transient failure (no connection, time-out, 408, 429, 5xx).
  int32_t retryLimit = 0;
};

struct HttpResponse {
  int status = 0;  // 0 when no HTTP answer arrived
  std::string body;
  HttpFailure failure = HttpFailure::None;
  std::string error;  // what went wrong, for the log; never holds request headers
  int attempts = 0;

  // An HTTP answer with a status in 200..299.
  bool success() const { return failure == HttpFailure::None && status >= 200 && status <= 299; }
};

// Whether another attempt may help: no connection, a time-out, 408, 429 or a 5xx status.
bool IsTransientFailure(const HttpResponse& response);

using HttpCompletion = std::function<void(const HttpResponse&)>;

}  // namespace kestrel::platform
