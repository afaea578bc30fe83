/*
 * Sends HTTP requests through libcurl's multi interface without blocking the caller, retries
 * transient failures and reports each result through a completion handler. Send vets the URL and
 * starts a transfer; Collect takes ended transfers and moves them either to the waiting list for
 * another attempt or to the finished queue, which Poll hands to the handlers. Transfers advance
 * only inside Send, Poll and Wait, so the owner has to keep calling Poll. Handlers run only from
 * Poll, even for a request refused at once. The shared Impl has no lock, so calls must not overlap
 * across threads.
 */
#include "platform/net/CurlHttpTransport.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/base/Log.h"

namespace kestrel::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The libcurl setup is global to the process, so several transports share one call, and call_once
// makes that hold across threads too.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Decides where plain http may go and when a proxy is bypassed, so it must not be generous: a host
// name that merely begins with "127." is rejected, because all four parts have to be numbers.
bool IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(host);
  if (h == "localhost" || h == "[::1]" || h == "::1")
    return true;
  // 127.0.0.0/8 as a dotted quad.
  if (h.rfind("127.", 0) != 0)
    return false;
  int parts = 0;
  size_t i = 0;
  // The <= lets a trailing dot produce one more, empty part, which is then rejected. Without a
  // trailing dot, i ends at size + 1 and the loop stops.
  while (i <= h.size()) {
    size_t end = h.find('.', i);
    if (end == std::string::npos)
      end = h.size();
    const std::string_view part(h.data() + i, end - i);
    // The limit of three digits also keeps std::stoi below from overflowing and throwing.
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    if (std::stoi(std::string(part)) > 255)
      return false;
    ++parts;
    i = end + 1;
  }
  return parts == 4;
}

struct ParsedUrl {
  std::string scheme;
  std::string host;
};

// Uses libcurl's own parser, so the host that gets checked is read by the same rules as the
// transfer itself. With no flags set, a URL without a scheme fails. On failure out is left
// untouched.
bool ParseUrl(std::string_view url, ParsedUrl& out) {
  CURLU* handle = curl_url();
  if (handle == nullptr)
    return false;
  const std::string text(url);
  bool ok = curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  char* scheme = nullptr;
  char* host = nullptr;
  ok = ok && curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
  ok = ok && curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK;
  if (ok) {
    out.scheme = Lower(scheme);
    out.host = host;
  }
  // After a failed step these may still be null, which curl_free accepts.
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(handle);
  return ok;
}

// Sorts libcurl's codes into the few kinds callers see. The write error caused by OnBody is not
// listed because ResponseOf handles it before calling this.
HttpFailure FailureOf(CURLcode code) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
      return HttpFailure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
      return HttpFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
      return HttpFailure::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return HttpFailure::Refused;
    default:
      return HttpFailure::Other;
  }
}

// The extra certificate authorities, read once and added to every new TLS context.
class ExtraCaStore {
 public:
  // A file that can't be read is logged and leaves the store empty; Start then installs no TLS
  // callback and requests still go out.
  explicit ExtraCaStore(const std::string& file) {
    if (file.empty())
      return;
    BIO* bio = BIO_new_file(file.c_str(), "r");
    if (bio == nullptr) {
      LogError("HTTP: the extra CA file \"" + file + "\" could not be opened; only the " +
               "system's certificate authorities are trusted");
      return;
    }
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) certs_.push_back(cert);
    BIO_free(bio);
    ERR_clear_error();  // the read loop ends on an "no start line" error
    if (certs_.empty())
      LogError("HTTP: the extra CA file \"" + file + "\" holds no PEM certificate");
  }
  ~ExtraCaStore() {
    for (X509* cert : certs_) X509_free(cert);
  }
  // The destructor frees the certificates, so a copy would free them twice.
  ExtraCaStore(const ExtraCaStore&) = delete;
  ExtraCaStore& operator=(const ExtraCaStore&) = delete;

  bool empty() const { return certs_.empty(); }

  // libcurl calls this for a new TLS context, with self being the pointer set as
  // CURLOPT_SSL_CTX_DATA. It adds to the authorities already there instead of replacing them. The
  // context's store takes its own references, so certs_ keeps ownership of its own.
  static CURLcode AddToContext(CURL*, void* sslContext, void* self) {
    auto* store = static_cast<ExtraCaStore*>(self);
    X509_STORE* certStore = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    for (X509* cert : store->certs_) {
      // A certificate already present (the same CA twice) is not an error.
      X509_STORE_add_cert(certStore, cert);
    }
    // Errors left in OpenSSL's queue by the adds could otherwise be taken for errors of the
    // connection.
    ERR_clear_error();
    return CURLE_OK;
  }

 private:
  std::vector<X509*> certs_;
};

}  // namespace

bool IsLoopbackUrl(std::string_view url) {
  ParsedUrl parsed;
  return ParseUrl(url, parsed) && (parsed.scheme == "http" || parsed.scheme == "https") &&
         IsLoopbackHost(parsed.host);
}

CurlHttpTransportOptions CurlHttpTransportOptions::FromEnvironment() {
  CurlHttpTransportOptions options;
  if (const char* ca = std::getenv("KESTREL_CA_FILE"); ca != nullptr)
    options.extraCaFile = ca;
  return options;
}

// Holds each transfer in one place at a time: active while libcurl works on it, waiting between
// attempts. After that only its handler and response remain, in finished.
struct CurlHttpTransport::Impl {
  // libcurl gets raw pointers to this object, its error buffer and the request body, so it has to
  // stay at one address during an attempt. That is why the lists pass around unique_ptrs and not
  // the object.
  struct Transfer {
    HttpRequest request;
    HttpCompletion done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    // Tells a stop made by OnBody apart from other write errors.
    bool tooLarge = false;
    bool loopback = false;
    // Attempts started so far, including the current one.
    int attempts = 0;
    SteadyClock::time_point retryAt;
    char errorText[CURL_ERROR_SIZE] = {};
    size_t maxBytes = 0;
  };
  struct Finished {
    HttpCompletion done;
    HttpResponse response;
  };

  // extraCa reads options, not the moved-from opts, so options must stay declared before it. The
  // global setup has to come before the first multi handle.
  explicit Impl(CurlHttpTransportOptions opts)
      : options(std::move(opts)), extraCa(options.extraCaFile) {
    GlobalInitOnce();
    multi = curl_multi_init();
  }

  // Easy handles leave the multi handle before they are cleaned up, and the multi handle goes
  // last. Requests still open are dropped without calling their handlers.
  ~Impl() {
    for (auto& [easy, transfer] : active) {
      curl_multi_remove_handle(multi, easy);
      Release(*transfer);
    }
    for (auto& transfer : waiting) Release(*transfer);
    for (CURL* easy : idle) curl_easy_cleanup(easy);
    curl_multi_cleanup(multi);
  }

  // Destroys the easy handle, where Recycle keeps it for the next request.
  void Release(Transfer& transfer) {
    if (transfer.headers != nullptr)
      curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
    if (transfer.easy != nullptr)
      curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Checked before appending, so the body never exceeds the limit. With a limit of 1000 and 900
    // bytes held, 100 more are accepted and 200 more end the transfer.
    if (transfer->body.size() + bytes > transfer->maxBytes) {
      transfer->tooLarge = true;
      return 0;  // makes libcurl stop with CURLE_WRITE_ERROR
    }
    transfer->body.append(data, bytes);
    return bytes;
  }

  CURL* TakeEasy() {
    if (!idle.empty()) {
      CURL* easy = idle.back();
      idle.pop_back();
      // Options such as a custom method or the empty proxy would otherwise carry over from the
      // previous request.
      curl_easy_reset(easy);
      return easy;
    }
    return curl_easy_init();
  }

  // Sets up and adds one attempt of `transfer` to the multi handle.
  void Start(std::unique_ptr<Transfer> transfer) {
    Transfer& t = *transfer;
    // A retry must not append to the partial body, or report the error text, of the attempt before
    // it.
    t.body.clear();
    t.tooLarge = false;
    t.errorText[0] = '\0';
    ++t.attempts;
    // A retry still has its handle. It needs no reset, since the same request sets the same
    // options again.
    if (t.easy == nullptr)
      t.easy = TakeEasy();
    CURL* easy = t.easy;
    const HttpRequest& r = t.request;

    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A redirect goes back to the caller as a plain response, because the checks in Send cover
    // only the original URL.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!extraCa.empty()) {
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &ExtraCaStore::AddToContext);
      curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &extraCa);
    }
    if (t.loopback)
      curl_easy_setopt(easy, CURLOPT_PROXY,
                       "");  // a proxy from the environment never sees loopback traffic
    // The limit applies to each attempt: 5000 ms with two retries can take 15 seconds plus the
    // pauses. With zero or less, libcurl's own defaults apply.
    if (r.timeoutMs > 0) {
      curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutMs));
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeoutMs));
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);

    // Built for the first attempt and reused by retries; appending again would send each header
    // twice.
    if (t.headers == nullptr) {
      for (const auto& [name, value] : r.headers)
        t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
      const bool hasBody = r.method == HttpMethod::Post || r.method == HttpMethod::Patch ||
                           r.method == HttpMethod::Put;
      if (hasBody && !r.contentType.empty())
        t.headers = curl_slist_append(t.headers, ("Content-Type: " + r.contentType).c_str());
      t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

    switch (r.method) {
      case HttpMethod::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
      case HttpMethod::Delete:
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
        break;
      case HttpMethod::Post:
      case HttpMethod::Patch:
      case HttpMethod::Put:
        // libcurl does not copy the body, so it has to live in the transfer until the attempt
        // ends. The explicit size lets a body contain zero bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, r.body.data());
        // Setting the body fields makes the request a POST, so the other two methods override the
        // verb. libcurl copies that string, so a temporary is enough.
        if (r.method != HttpMethod::Post)
          curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST,
                           std::string(HttpMethodName(r.method)).c_str());
        break;
    }

    // Even this failure goes through finished, so the handler still runs and Poll still lowers the
    // pending count. It is not retried.
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      HttpResponse response;
      response.failure = HttpFailure::Other;
      response.error = "the transfer could not be started";
      response.attempts = t.attempts;
      finished.push_back({std::move(t.done), std::move(response)});
      Recycle(std::move(transfer));
      return;
    }
    active.emplace(easy, std::move(transfer));
    // Start connecting now rather than at the next poll, a frame later; whatever this finishes
    // is still collected and completed by Poll.
    int running = 0;
    curl_multi_perform(multi, &running);
  }

  // The easy handle must already be out of the multi handle. Its options still point at memory
  // that goes away with the transfer, so it may only be used again after the reset in TakeEasy.
  void Recycle(std::unique_ptr<Transfer> transfer) {
    if (transfer->headers != nullptr)
      curl_slist_free_all(transfer->headers);
    transfer->headers = nullptr;
    if (transfer->easy != nullptr)
      idle.push_back(transfer->easy);
    transfer->easy = nullptr;
  }

  // CURLE_OK means an answer arrived, whatever its status, so a 404 is returned with its status
  // and body and no failure set here. The body is moved out, so this can be called only once per
  // attempt.
  HttpResponse ResponseOf(Transfer& t, CURLcode code) {
    HttpResponse response;
    response.attempts = t.attempts;
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      response.status = static_cast<int>(status);
      response.body = std::move(t.body);
      return response;
    }
    // Has to come before FailureOf, which would report the resulting write error as Other.
    if (t.tooLarge) {
      response.failure = HttpFailure::TooLarge;
      response.error = "the answer is larger than " + std::to_string(t.maxBytes) + " bytes";
      return response;
    }
    response.failure = FailureOf(code);
    response.error = t.errorText[0] != '\0' ? std::string(t.errorText) : curl_easy_strerror(code);
    return response;
  }

  // Doubles the first pause for each further retry, up to the maximum. With 500 and 3000, attempts
  // 2 to 5 wait 500, 1000, 2000 and 3000 ms. The loop stops at the maximum, so the doubling can't
  // overflow, and negative options count as 0.
  int PauseMsBefore(int nextAttempt) const {
    // nextAttempt is 2 for the first retry.
    int64_t pause = std::max(0, options.firstRetryPauseMs);
    for (int i = 2; i < nextAttempt && pause < options.maxRetryPauseMs; ++i) pause *= 2;
    return static_cast<int>(std::min<int64_t>(pause, std::max(0, options.maxRetryPauseMs)));
  }

  void Collect() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE)
        continue;
      // Both values are copied first because removing the handle invalidates the message.
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      curl_multi_remove_handle(multi, easy);
      auto it = active.find(easy);
      if (it == active.end())
        continue;
      std::unique_ptr<Transfer> transfer = std::move(it->second);
      active.erase(it);
      HttpResponse response = ResponseOf(*transfer, code);
      // attempts includes the one that just failed, so a retryLimit of 2 allows three attempts in
      // all. The failed response is discarded when a retry follows.
      if (IsTransientFailure(response) && transfer->attempts <= transfer->request.retryLimit) {
        transfer->retryAt =
            SteadyClock::now() + std::chrono::milliseconds(PauseMsBefore(transfer->attempts + 1));
        waiting.push_back(std::move(transfer));
        continue;
      }
      // Recycle destroys the transfer, so the handler has to be taken out before it.
      HttpCompletion done = std::move(transfer->done);
      Recycle(std::move(transfer));
      finished.push_back({std::move(done), std::move(response)});
    }
  }

  // Runs only from Poll, so a pause is a minimum: a due retry still waits for the next Poll.
  void StartDueRetries() {
    if (waiting.empty())
      return;
    const auto now = SteadyClock::now();
    std::vector<std::unique_ptr<Transfer>> due;
    for (auto it = waiting.begin(); it != waiting.end();) {
      if ((*it)->retryAt <= now) {
        due.push_back(std::move(*it));
        it = waiting.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& transfer : due) Start(std::move(transfer));
  }

  CurlHttpTransportOptions options;
  ExtraCaStore extraCa;
  CURLM* multi = nullptr;
  // Keyed by easy handle, since that is what libcurl names in its completion messages.
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  std::vector<std::unique_ptr<Transfer>> waiting;  // retries waiting for their pause to end
  std::vector<CURL*> idle;
  std::deque<Finished> finished;  // in the order the transfers ended
  // Requests accepted by Send whose handler has not been reached yet, whether active, waiting or
  // finished.
  size_t pending = 0;
};

CurlHttpTransport::CurlHttpTransport()
    : CurlHttpTransport(CurlHttpTransportOptions::FromEnvironment()) {}

CurlHttpTransport::CurlHttpTransport(CurlHttpTransportOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

CurlHttpTransport::~CurlHttpTransport() = default;

const CurlHttpTransportOptions& CurlHttpTransport::options() const {
  return impl_->options;
}

// Counts a refused request as pending too, because its refusal also travels through finished and
// Poll lowers the count for it.
void CurlHttpTransport::Send(HttpRequest request, HttpCompletion done) {
  ++impl_->pending;
  auto transfer = std::make_unique<Impl::Transfer>();
  transfer->maxBytes = impl_->options.maxResponseBytes;
  ParsedUrl parsed;
  std::string refusal;
  if (!ParseUrl(request.url, parsed))
    refusal = "the address is not a valid URL";
  else if (parsed.scheme != "http" && parsed.scheme != "https")
    refusal = "only http and https addresses are sent";
  else if (parsed.scheme == "http" && !IsLoopbackHost(parsed.host))
    refusal = "plain http is only sent to loopback hosts; use https";
  if (!refusal.empty()) {
    HttpResponse response;
    response.failure = HttpFailure::Refused;
    response.error = refusal;
    impl_->finished.push_back({std::move(done), std::move(response)});
    return;
  }
  transfer->loopback = IsLoopbackHost(parsed.host);
  transfer->request = std::move(request);
  transfer->done = std::move(done);
  impl_->Start(std::move(transfer));
}

void CurlHttpTransport::Poll() {
  Impl& impl = *impl_;
  // Comes before the perform call, so a retry that is due moves in this same poll.
  impl.StartDueRetries();
  if (!impl.active.empty()) {
    int running = 0;
    curl_multi_perform(impl.multi, &running);
    impl.Collect();
  }
  // Handlers may send new requests; those finish in a later poll at the earliest.
  std::deque<Impl::Finished> ready;
  // Swapping also keeps the loop valid: a refused Send inside a handler appends to impl.finished
  // and not to the deque being walked.
  ready.swap(impl.finished);
  for (Impl::Finished& item : ready) {
    // Lowered before the handler runs, so pendingCount no longer includes this request inside it.
    // A request without a handler is counted down as well.
    --impl.pending;
    if (!item.done)
      continue;
    // A std::exception from one handler is logged, and the remaining results are still delivered.
    try {
      item.done(item.response);
    } catch (const std::exception& e) {
      LogError(std::string("HTTP: a completion handler failed: ") + e.what());
    }
  }
}

// Blocks for at most about timeoutMs while there is work to wait for, and returns at once when a
// result is ready or nothing is open. It runs no handlers, so a Poll has to follow.
void CurlHttpTransport::Wait(int timeoutMs) {
  Impl& impl = *impl_;
  if (!impl.finished.empty() || timeoutMs <= 0)
    return;
  if (impl.active.empty() && impl.waiting.empty())
    return;
  int wait = timeoutMs;
  if (!impl.waiting.empty()) {
    auto earliest = impl.waiting.front()->retryAt;
    for (const auto& t : impl.waiting) earliest = std::min(earliest, t->retryAt);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(earliest - SteadyClock::now())
            .count();
    // Shortens the wait to the earliest retry: 40 ms left of a 100 ms timeout waits 40, and an
    // overdue retry gives 0, which skips the wait.
    wait = static_cast<int>(std::clamp<int64_t>(left, 0, wait));
  }
  if (!impl.active.empty()) {
    // Move the transfers on first, so the wait below is for the network and not for work
    // libcurl could do at once.
    int running = 0;
    curl_multi_perform(impl.multi, &running);
    impl.Collect();
    if (!impl.finished.empty())
      return;
  }
  // Unlike curl_multi_wait, this call also sleeps when no transfer is active, which is the case
  // when only retries are waiting.
  if (wait > 0)
    curl_multi_poll(impl.multi, nullptr, 0, wait, nullptr);  // also ends at libcurl's own timers
}

size_t CurlHttpTransport::pendingCount() const {
  return impl_->pending;
}

}  // namespace kestrel::platform
