/*
 * Holds one process-wide value that callers read and replace, with no locking around it.
 */
#include "platform/net/NetworkReachability.h"

namespace kestrel::platform {
namespace {

NetworkReachability current = NetworkReachability::ViaLocalAreaNetwork;

}  // namespace

NetworkReachability CurrentNetworkReachability() {
  return current;
}

void SetNetworkReachability(NetworkReachability reachability) {
  current = reachability;
}

// Saves the value before replacing it; nested scopes must end in reverse order to restore the
// first one.
ScopedNetworkReachability::ScopedNetworkReachability(NetworkReachability reachability)
    : previous_(current) {
  current = reachability;
}

ScopedNetworkReachability::~ScopedNetworkReachability() {
  current = previous_;
}

}  // namespace kestrel::platform
