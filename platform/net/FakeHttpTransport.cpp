/*
 * Queues answers in memory instead of moving data over a network. Send files the request and its
 * completion under one index, looks for a canned response and, if it finds one, hands it to
 * Answer, which tests can also call themselves. Answer marks the request and queues the response;
 * Poll takes the queue and runs the completions. Requests and completions grow together and are
 * never removed, so an index stays good for the life of the object.
 */
#include "platform/net/FakeHttpTransport.h"

namespace kestrel::platform {
namespace {

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

void FakeHttpTransport::SetResponse(HttpMethod method, std::string urlSuffix,
                                    HttpResponse response) {
  canned_.push_back({method, std::move(urlSuffix), std::move(response)});
}

void FakeHttpTransport::SetResponse(HttpMethod method, std::string urlSuffix, int status,
                                    std::string body) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  response.attempts = 1;
  SetResponse(method, std::move(urlSuffix), std::move(response));
}

void FakeHttpTransport::SetDefaultResponse(HttpResponse response) {
  default_ = std::move(response);
}

void FakeHttpTransport::ClearResponses() {
  canned_.clear();
  default_.reset();
}

bool FakeHttpTransport::Answer(size_t index, HttpResponse response) {
  // The mark is set when an answer is queued, not when it is delivered, so a second Answer before
  // the next Poll returns false.
  if (index >= requests_.size() || requests_[index].answered)
    return false;
  requests_[index].answered = true;
  ready_.push_back({index, std::move(response)});
  return true;
}

bool FakeHttpTransport::Answer(size_t index, int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  response.attempts = 1;
  return Answer(index, std::move(response));
}

const HttpRequest* FakeHttpTransport::Last(std::string_view urlSuffix) const {
  // The pointer leads into requests_ and holds only until the next Send, which may move the
  // elements.
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
    if (EndsWith(it->request.url, urlSuffix))
      return &it->request;
  return nullptr;
}

size_t FakeHttpTransport::Count(std::string_view urlSuffix) const {
  size_t n = 0;
  for (const Recorded& r : requests_)
    if (EndsWith(r.request.url, urlSuffix))
      ++n;
  return n;
}

std::vector<size_t> FakeHttpTransport::OpenRequests() const {
  std::vector<size_t> open;
  for (size_t i = 0; i < requests_.size(); ++i)
    if (!requests_[i].answered)
      open.push_back(i);
  return open;
}

void FakeHttpTransport::Send(HttpRequest request, HttpCompletion done) {
  const size_t index = requests_.size();
  const HttpResponse* match = nullptr;
  for (auto it = canned_.rbegin(); it != canned_.rend(); ++it) {
    if (it->method == request.method && EndsWith(request.url, it->suffix)) {
      match = &it->response;
      break;
    }
  }
  if (match == nullptr && default_)
    match = &*default_;
  // A copy, because the canned response must remain for later requests.
  std::optional<HttpResponse> answer;
  if (match != nullptr)
    answer = *match;
  requests_.push_back({std::move(request), false});
  completions_.push_back(std::move(done));
  if (answer)
    Answer(index, std::move(*answer));
}

void FakeHttpTransport::Poll() {
  std::deque<Ready> ready;
  // Answers queued by a completion go into the emptied queue and wait for the next Poll, so this
  // loop's iterators stay valid.
  ready.swap(ready_);
  for (Ready& item : ready) {
    // Taken out before it runs: a completion may call Send, which can reallocate completions_. The
    // slot is cleared first, so pendingCount no longer counts this request.
    HttpCompletion done = std::move(completions_[item.index]);
    completions_[item.index] = nullptr;
    if (done)
      done(item.response);
  }
}

size_t FakeHttpTransport::pendingCount() const {
  size_t n = 0;
  for (const HttpCompletion& c : completions_)
    if (c)
      ++n;
  return n;
}

}  // namespace kestrel::platform
