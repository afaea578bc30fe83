/*
 * Builds a full request from a method, an address and the client's settings, then passes it to the
 * transport. The headers are copied into each request, so the client need not outlive what it has
 * sent.
 */
#include "platform/net/HttpClient.h"

#include "platform/base/TextFormat.h"

namespace kestrel::platform {

HttpClient::HttpClient(HttpClientSettings settings, HttpTransport* transport)
    : settings_(std::move(settings)), transport_(transport) {}

HttpTransport& HttpClient::transport() const {
  // Looked up again at each call, so a client without its own transport follows a later
  // SetHttpTransport.
  return transport_ != nullptr ? *transport_ : CurrentHttpTransport();
}

bool HttpClient::HasDefaultHeader(std::string_view name) const {
  for (const auto& [key, value] : settings_.defaultHeaders)
    if (EqualsIgnoreCaseAscii(key, name))
      return true;
  return false;
}

void HttpClient::Get(std::string url, HttpCompletion done) {
  Send(HttpMethod::Get, std::move(url), {}, std::move(done));
}

void HttpClient::Send(HttpMethod method, std::string url, std::string jsonBody,
                      HttpCompletion done) {
  HttpRequest request;
  request.method = method;
  request.url = std::move(url);
  request.headers = settings_.defaultHeaders;
  // A body given with Get or Delete is dropped, and no content type is set.
  if (method != HttpMethod::Get && method != HttpMethod::Delete) {
    request.body = std::move(jsonBody);
    request.contentType = std::string(kJsonContentType);
  }
  request.timeoutMs = settings_.timeoutMs;
  request.retryLimit = settings_.retryLimit;
  transport().Send(std::move(request), std::move(done));
}

}  // namespace kestrel::platform
