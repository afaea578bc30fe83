#pragma once

#include <cstddef>

#include "platform/net/HttpTypes.h"

namespace kestrel::platform {

// Moves HTTP requests without threads of its own: Send queues, Poll advances every transfer
// and runs the completions of those that finished, in the order they finished, on the thread
// that calls Poll (the main loop calls it once per frame). A completion never runs inside
// Send, and runs exactly once unless the transport is destroyed first.
class HttpTransport {
 public:
  virtual ~HttpTransport();

  virtual void Send(HttpRequest request, HttpCompletion done) = 0;
  virtual void Poll() = 0;
  // Blocks for up to `timeoutMs` until a transfer has something to do; returns at once when
  // nothing is pending. Runs no completions (tools, tests and benchmarks use it between polls).
  virtual void Wait(int timeoutMs) = 0;
  // Requests sent whose completion has not run yet.
  virtual size_t pendingCount() const = 0;
};

// The process-wide transport: the libcurl one (created on first use, configured from the
// environment, see CurlHttpTransport) unless another has been installed.
HttpTransport& CurrentHttpTransport();
// nullptr restores the default. The transport must outlive its use.
void SetHttpTransport(HttpTransport* transport);

// Installs `transport` for the lifetime of this object; the previous one comes back afterwards.
class ScopedHttpTransport {
 public:
  explicit ScopedHttpTransport(HttpTransport& transport);
  ~ScopedHttpTransport();
  ScopedHttpTransport(const ScopedHttpTransport&) = delete;
  ScopedHttpTransport& operator=(const ScopedHttpTransport&) = delete;

 private:
  HttpTransport* previous_;
};

}  // namespace kestrel::platform
