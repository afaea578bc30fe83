#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace kestrel::platform {

// The test double of the transport: records every request and answers from canned responses,
// on the next Poll, like the real one (never inside Send). A request that no canned response
// matches stays open until a test answers it with Answer, so tests can deliver answers in any
// order.
class FakeHttpTransport final : public HttpTransport {
 public:
  struct Recorded {
    HttpRequest request;
    bool answered = false;
  };

  // A response for every later request with this method whose URL ends with `urlSuffix`
  // (the last one set for a request wins). The query string is part of the URL.
  void SetResponse(HttpMethod method, std::string urlSuffix, HttpResponse response);
  void SetResponse(HttpMethod method, std::string urlSuffix, int status, std::string body);
  // Answer for requests that match nothing; without one they stay open.
  void SetDefaultResponse(HttpResponse response);
  void ClearResponses();

  // Answers the open request number `index` (in send order) on the next Poll. False when there
  // is no such open request.
  bool Answer(size_t index, HttpResponse response);
  bool Answer(size_t index, int status, std::string body);

  const std::vector<Recorded>& requests() const { return requests_; }
  // The last request whose URL ends with `urlSuffix`, or nullptr.
  const HttpRequest* Last(std::string_view urlSuffix) const;
  size_t Count(std::string_view urlSuffix) const;
  std::vector<size_t> OpenRequests() const;

  void Send(HttpRequest request, HttpCompletion done) override;
  void Poll() override;
  void Wait(int) override {}
  size_t pendingCount() const override;

 private:
  struct Canned {
    HttpMethod method;
    std::string suffix;
    HttpResponse response;
  };
  struct Ready {
    size_t index;
    HttpResponse response;
  };

  std::vector<Canned> canned_;
  std::optional<HttpResponse> default_;
  std::vector<Recorded> requests_;
  std::vector<HttpCompletion> completions_;  // by request index; emptied once run
  std::deque<Ready> ready_;
};

}  // namespace kestrel::platform
