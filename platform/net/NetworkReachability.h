#pragma once

namespace kestrel::platform {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// What the platform reports about the network. The desktop has no reachability service and
// reports a local-area network; tests (and a front-end with a real service) set it.
NetworkReachability CurrentNetworkReachability();
void SetNetworkReachability(NetworkReachability reachability);

// Sets the reachability for the lifetime of this object; the previous value comes back after.
class ScopedNetworkReachability {
 public:
  explicit ScopedNetworkReachability(NetworkReachability reachability);
  ~ScopedNetworkReachability();
  ScopedNetworkReachability(const ScopedNetworkReachability&) = delete;
  ScopedNetworkReachability& operator=(const ScopedNetworkReachability&) = delete;

 private:
  NetworkReachability previous_;
};

}  // namespace kestrel::platform
