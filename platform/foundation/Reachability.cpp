#include "Reachability.h"

#include "Reset.h"

#include <QNetworkInterface>

#include <atomic>

namespace platform {

namespace {
// -1 when not overridden, else the status value.
std::atomic<int>& overrideValue() {
    static std::atomic<int> value{-1};
    static const bool registered = (registerReset([] { value = -1; }), true);
    (void)registered;
    return value;
}
}  // namespace

NetworkStatus Reachability::currentStatus() {
    if (const int forced = overrideValue().load(); forced >= 0) return static_cast<NetworkStatus>(forced);
    NetworkStatus best = NetworkStatus::NotReachable;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack) || iface.addressEntries().isEmpty()) {
            continue;
        }
        const QString name = iface.name();
        const bool mobile = name.startsWith(QLatin1String("wwan")) || name.startsWith(QLatin1String("ppp")) ||
                            iface.type() == QNetworkInterface::Ppp;
        if (!mobile) return NetworkStatus::ReachableViaWiFi;
        best = NetworkStatus::ReachableViaWWAN;
    }
    return best;
}

void Reachability::setOverride(std::optional<NetworkStatus> status) {
    overrideValue() = status ? static_cast<int>(*status) : -1;
}

}  // namespace platform
