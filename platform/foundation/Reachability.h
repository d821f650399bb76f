// Whether the network can be reached, and how: the request entry points test it after a failed
// request and the list framework before each list request. Thread-safe.
#pragma once

#include <optional>

namespace platform {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

class Reachability {
  public:
    // Read from the machine's interfaces: an interface that is up, running and not loopback with an
    // address counts as Wi-Fi, or as cellular when it is a mobile-broadband link (wwan*, ppp*).
    // A machine with only loopback is not reachable.
    static NetworkStatus currentStatus();
    static bool isReachable() { return currentStatus() != NetworkStatus::NotReachable; }

    // Tests and the window pretend a network state; nullopt returns to the machine's.
    static void setOverride(std::optional<NetworkStatus> status);
};

}  // namespace platform
