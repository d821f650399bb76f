#include "core/AppUtils.h"

#include "core/AppCache.h"
#include "core/FieldKey.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Reset.h"
#include "platform/foundation/UserDefaults.h"

#include <QByteArray>

#include <cmath>
#include <limits>

namespace {

struct Hooks {
    AppUtils::ToastPresenter presenter;
    std::function<void()> dismissWaiting;
};
Hooks& hooks() {
    static Hooks h;
    static const bool registered = (platform::registerReset([] { h = Hooks{}; }), true);
    (void)registered;
    return h;
}

platform::SharedInstance<AppUtils>& sharedInstance() {
    static platform::SharedInstance<AppUtils> shared;
    return shared;
}

}  // namespace

AppUtils& AppUtils::sharedAppUtilsInstance() {
    return sharedInstance().get([] { return new AppUtils(); });
}

void AppUtils::setToastPresenter(ToastPresenter presenter) {
    hooks().presenter = std::move(presenter);
}

void AppUtils::setWaitingHUDDismisser(std::function<void()> dismiss) {
    hooks().dismissWaiting = std::move(dismiss);
}

void AppUtils::showHint(const QString& text) {
    // The toast replaces any waiting indicator.
    if (hooks().dismissWaiting) hooks().dismissWaiting();

    Toast toast;
    toast.id = nextToastId_++;
    toast.text = text;
    const double height = platform::Device::screenSize().height();
    toast.yOffset = std::fabs(height - 568.0) < std::numeric_limits<double>::epsilon() ? 200.0 : 150.0;
    toast.margin = kToastMargin;
    toast.blocksTouches = false;
    toast.shownAt = platform::Clock::current().now();
    toast.hidesAt = toast.shownAt + kToastDuration;
    toast.visible = true;
    toasts_.push_back(toast);
    if (hooks().presenter) hooks().presenter(toast);

    const int id = toast.id;
    const std::uint64_t runOf = platform::resetGeneration();
    platform::dispatchAfter(platform::Seconds(kToastDuration), [id, runOf] {
        if (runOf != platform::resetGeneration()) return;
        if (AppUtils* shared = sharedInstance().existing()) shared->hideToast(id);
    });
}

void AppUtils::hideToast(int id) {
    for (Toast& toast : toasts_) {
        if (toast.id != id || !toast.visible) continue;
        toast.visible = false;
        if (hooks().presenter) hooks().presenter(toast);
    }
    // The record is for looking back a little, not for the whole life of the app.
    while (toasts_.size() > kToastRecordLimit && !toasts_.front().visible) toasts_.erase(toasts_.begin());
}

std::vector<AppUtils::Toast> AppUtils::visibleToasts() const {
    std::vector<Toast> out;
    for (const Toast& toast : toasts_)
        if (toast.visible) out.push_back(toast);
    return out;
}

bool AppUtils::hasConnectivity() const {
    return platform::Reachability::isReachable();
}

void AppUtils::appLogoutAction() {
    AppCache::clearCache();
    // A settings file set aside as unreadable may hold the token of the user leaving now.
    platform::UserDefaults::standard().removeUnreadableCopy();
}

void AppUtils::setServerUDID(const QString& udid) {
    AppCache::setServerUDID(udid);
}

std::optional<QString> AppUtils::getServerUDID() const {
    const QString udid = AppCache::getServerUDID();
    if (udid.isEmpty()) return std::nullopt;
    return udid;
}

QString AppUtils::uuidString() {
    return platform::Device::appUUID();
}

QString AppUtils::getResolution() const {
    const auto scale = static_cast<float>(platform::Device::screenScale());
    const QSizeF size = platform::Device::screenSize();
    return QStringLiteral("%1x%2").arg(size.width() * scale, 0, 'f', 0).arg(size.height() * scale, 0, 'f', 0);
}

QString AppUtils::getDeviceType() const {
    return platform::Device::modelIdentifier();
}

std::optional<QString> AppUtils::getMacAddress() const {
    QString mac = platform::Device::hardwareAddress();
    mac.remove(QLatin1Char(':'));
    mac = mac.toUpper();
    if (mac.size() != 12) {
        platform::log(QStringLiteral("Error: the hardware address of the network interface is unavailable"));
        return std::nullopt;
    }
    return mac;
}

QString AppUtils::calculateDefaultDESKEY() const {
    return FieldKey::current().key();
}

QString AppUtils::calculateDefaultDESIV() const {
    return FieldKey::current().iv();
}

QString AppUtils::defaultDESKEYForMaterial(const QString& material) {
    return FieldKey::forMaterial(material).key();
}

QString AppUtils::defaultDESIVForMaterial(const QString& material) {
    return FieldKey::forMaterial(material).iv();
}
