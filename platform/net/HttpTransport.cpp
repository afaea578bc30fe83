/*
 * Keeps one process-wide pointer to the transport in use and falls back to a lazily built default
 * while it is null.
 */
#include "platform/net/HttpTransport.h"

#include <memory>

#include "platform/net/CurlHttpTransport.h"

namespace kestrel::platform {
namespace {

HttpTransport* installed = nullptr;

HttpTransport& DefaultTransport() {
  static std::unique_ptr<CurlHttpTransport> transport = std::make_unique<CurlHttpTransport>();
  return *transport;
}

}  // namespace

HttpTransport::~HttpTransport() = default;

HttpTransport& CurrentHttpTransport() {
  return installed != nullptr ? *installed : DefaultTransport();
}

void SetHttpTransport(HttpTransport* transport) {
  installed = transport;
}

// Nested scopes must end in reverse order, or an outer transport's pointer is put back too late.
ScopedHttpTransport::ScopedHttpTransport(HttpTransport& transport) : previous_(installed) {
  installed = &transport;
}

ScopedHttpTransport::~ScopedHttpTransport() {
  installed = previous_;
}

}  // namespace kestrel::platform
