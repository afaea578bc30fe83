#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpTransport.h"

namespace kestrel::platform {

struct CurlHttpTransportOptions {
  // A PEM file of certificate authorities trusted in addition to the system's (development
  // servers, tests). Peer and host verification stay on whatever this holds.
  std::string extraCaFile;
  // The pause before the first retry; each further retry waits twice as long, up to the cap.
  int32_t firstRetryPauseMs = 250;
  int32_t maxRetryPauseMs = 4000;
  // An answer larger than this fails with HttpFailure::TooLarge.
  size_t maxResponseBytes = size_t{16} << 20;

  // The defaults, with the extra CA file from the environment variable KESTREL_CA_FILE.
  static CurlHttpTransportOptions FromEnvironment();
};

// The transport on libcurl's multi interface, driven entirely by Poll (no threads of ours).
// Certificates are always verified. Plain http:// is sent only to loopback hosts (localhost,
// 127.0.0.0/8, ::1): anything else is refused without contacting the host, so a token can
// never leave the machine unencrypted. Redirects are not followed.
class CurlHttpTransport final : public HttpTransport {
 public:
  CurlHttpTransport();
  explicit CurlHttpTransport(CurlHttpTransportOptions options);
  ~CurlHttpTransport() override;
  CurlHttpTransport(const CurlHttpTransport&) = delete;
  CurlHttpTransport& operator=(const CurlHttpTransport&) = delete;

  void Send(HttpRequest request, HttpCompletion done) override;
  void Poll() override;
  void Wait(int timeoutMs) override;
  size_t pendingCount() const override;

  const CurlHttpTransportOptions& options() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whether `url` is an http or https address whose host is loopback.
bool IsLoopbackUrl(std::string_view url);

}  // namespace kestrel::platform
